#pragma once

class DriverDatabase;
class QWidget;

// The one way a driver is deleted: refused up front when the library cannot
// be written, asked first, and said why when it fails. The library's own
// notice then tells every page. Each place keeps its own wording of the
// question: the list names the id, the detail sheet does not.
enum class DeleteQuestion { FromList, FromSheet };

// True when driver `id` was deleted.
bool deleteDriverAsking(QWidget* parent, DriverDatabase* db, int id, DeleteQuestion question);
