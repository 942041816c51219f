#pragma once

#include <QString>

#include <array>

class QGridLayout;
class QLabel;
struct DriverRecord;

// The four-column parameter grid ("Sym", "Parameter", "Value", "Unit") of the
// quick page's results, the wizard's results and the driver sheet. Its cells
// and the wording of each quantity live here once, so that a parameter reads
// the same on every page that shows it.
namespace resultstable {

struct Caption
{
    QString symbol;
    QString name;
    QString unit;
};

// What a T/S calculation from measurements yields, in the order the
// measuring pages list it; the resonance check closes the list.
enum class Quantity { Re, Fs, Qms, Qes, Qts, Mms, Cms, Rms, BL, Sd, Vas, Le, Spl, Spl283, ResonanceCheck };

const Caption& caption(Quantity quantity);

// The bold, muted header cells, in row 0.
void addHeader(QGridLayout* grid);
// Symbol, name, value and unit in the given row; returns the value label,
// which reads "–" until it is filled.
QLabel* addRow(QGridLayout* grid, int row, const Caption& caption);

// The results of a measurement as the quick page and the wizard show them:
// the header, fourteen values from row 1, then the resonance check, whose
// text carries its unit and so spans the unit column.
class MeasuredTable
{
public:
    explicit MeasuredTable(QGridLayout* grid);

    // Plain fixed-point numbers, no missing-value dash: a value the
    // calculation left unfilled reads 0.000. A check within 3 % is written
    // in passColour, a larger deviation in the theme's error colour.
    void show(const DriverRecord& record, const QString& passColour);

private:
    std::array<QLabel*, static_cast<int>(Quantity::ResonanceCheck)> m_values{};
    QLabel* m_check = nullptr;
};

} // namespace resultstable
