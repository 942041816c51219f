#pragma once

class QLabel;
class QVBoxLayout;
struct ModelSet;

// The plausibility warnings about the current model's driver values, in a box
// of fixed height at the foot of the page's left column.
class ParamWarnings
{
public:
    // `set` is not owned.
    explicit ParamWarnings(const ModelSet* set);

    // The warnings' box, appended to the left column.
    void addTo(QVBoxLayout* layout);
    // Shows the current model's warnings; none without a current model.
    void refresh();

private:
    const ModelSet* set = nullptr;
    QLabel* label = nullptr;
};
