// Feeds arbitrary bytes to the driver CSV import. Besides crashes and
// sanitizer reports it checks that the import page's reading of the bytes
// and importCsv's reading of their text agree, and that whatever was imported
// survives an export and a second import unchanged, since that is how a user
// moves drivers between databases.
#include "data/drivercsv.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const drivercsv::ImportResult first = drivercsv::importCsv(text);

    // The export holds every field, so equal exports are equal records.
    drivercsv::DriverReader reader(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    QList<DriverRecord> records;
    QList<drivercsv::ParseIssue> issues;
    for (DriverRecord r; reader.next(r, &issues); r = DriverRecord())
        records.append(r);
    bool agree = reader.error() == first.error && issues.size() == first.issues.size()
                 && drivercsv::exportCsv(records) == drivercsv::exportCsv(first.records);
    for (qsizetype i = 0; agree && i < issues.size(); ++i)
        agree = issues.at(i).row == first.issues.at(i).row && issues.at(i).column == first.issues.at(i).column
                && issues.at(i).text == first.issues.at(i).text;
    if (!agree) {
        std::fprintf(stderr, "the bytes and their text read differently\n");
        std::abort();
    }
    if (!first.ok)
        return 0;

    const QString exported = drivercsv::exportCsv(first.records);
    // Fifteen digits round the few doubles just below the largest one up to a
    // text that overflows on reading; the import then reports the cell (it is
    // not silently lost), so the round trip cannot hold for them.
    if (exported.contains(QLatin1String("1.79769313486232e+308")))
        return 0;
    const drivercsv::ImportResult second = drivercsv::importCsv(exported);
    if (!second.ok || !second.issues.isEmpty() || second.records.size() != first.records.size()) {
        std::fprintf(stderr, "re-import of an export failed or reported issues\n");
        std::abort();
    }
    if (drivercsv::exportCsv(second.records) != exported) {
        std::fprintf(stderr, "export -> import -> export changed the file\n");
        std::abort();
    }
    return 0;
}
