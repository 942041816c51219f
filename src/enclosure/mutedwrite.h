#pragma once

#include <QComboBox>
#include <QSignalBlocker>

// Writes a control without letting its signals start an edit chain.
namespace muted {

template <typename Spin, typename Value>
void setValue(Spin* spin, Value value)
{
    const QSignalBlocker blocker(spin);
    spin->setValue(value);
}

inline void setRow(QComboBox* combo, int row)
{
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(row);
}

} // namespace muted
