/*
 * Offers a list of named cabin gain models, remembers which one is active and lets the user
 * create, change and delete them in a modal dialog. The settings are the only lasting store:
 * rebuild() reads them, fills the combo box and emits the active environment, and onChosen()
 * writes the choice by name and calls rebuild() again. The dialog edits its own copy of the list
 * and writes it back whole after each change. Because of that, its results reach the curves only
 * when it closes and onChosen() rebuilds. An imported sweep pair merely fills the editors; the Add
 * / update button is what stores it.
 */
#include "enclosure/cabinpanel.h"

#include "ui/flexibledoublespinbox.h"
#include "ui/prompts.h"
#include "ui/screenfit.h"
#include "ui/theme.h"
#include "enclosure/namedcabinenv.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The two keys are independent: the list of environments under one, the name of the active one
// under the other. Deleting an environment does not touch the second key.
const QString kEnvsKey = QStringLiteral("cabin/envs");
const QString kActiveKey = QStringLiteral("cabin/active");
const QString kTextFilter = QStringLiteral("Text files (*.txt)");

double numberOr(const QJsonObject& obj, const QString& key, double fallback)
{
    // Only a JSON number counts. A missing key or a number stored as a string such as "30" gives
    // the fallback.
    const QJsonValue v = obj.value(key);
    return v.isDouble() ? v.toDouble() : fallback;
}

// Whatever the settings hold, the page gets a usable list: a broken document
// reads as no environments, a missing number as the fit's neutral default.
QList<NamedCabinEnv> loadCabinEnvs()
{
    const QByteArray bytes = QSettings().value(kEnvsKey).toByteArray();
    // A parse error gives a null document, whose array() is empty, so the loop below simply does
    // not run.
    const QJsonArray array = QJsonDocument::fromJson(bytes).array();
    const cabingain::CabinEnv defaults;
    QList<NamedCabinEnv> envs;
    for (const QJsonValue& element : array) {
        const QJsonObject obj = element.toObject();
        // An element that is no object turns into an empty one here and is dropped with the
        // nameless entries. An empty name can therefore not match the empty active name that
        // stands for "Off".
        const QString name = obj.value(QStringLiteral("name")).toString();
        if (name.isEmpty())
            continue;
        NamedCabinEnv e;
        e.name = name;
        e.env.f0 = numberOr(obj, QStringLiteral("f0"), defaults.f0);
        e.env.Q = numberOr(obj, QStringLiteral("Q"), defaults.Q);
        e.env.gain = numberOr(obj, QStringLiteral("gain"), defaults.gain);
        envs.append(e);
    }
    return envs;
}

// Replaces the whole stored list, so callers pass every environment they want to keep. The key
// names must stay the same as those loadCabinEnvs() reads, or the values come back as defaults.
void saveCabinEnvs(const QList<NamedCabinEnv>& envs)
{
    QJsonArray array;
    for (const NamedCabinEnv& e : envs) {
        array.append(QJsonObject{{QStringLiteral("name"), e.name},
                                 {QStringLiteral("f0"), e.env.f0},
                                 {QStringLiteral("Q"), e.env.Q},
                                 {QStringLiteral("gain"), e.env.gain}});
    }
    QSettings().setValue(kEnvsKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString envLine(const NamedCabinEnv& e)
{
    // One arg() call, so a percent sign in a name is kept as typed.
    return QStringLiteral("%1  —  f0 %2 Hz · Q %3 · gain %4%5 dB")
        .arg(e.name, QString::number(e.env.f0, 'f', 1), QString::number(e.env.Q, 'f', 2),
             e.env.gain >= 0 ? QStringLiteral("+") : QString(), QString::number(e.env.gain, 'f', 1));
}

FlexibleDoubleSpinBox* mkCabinSpin(const char* objectName, double lo, double hi, int decimals, double value,
                                   const QString& suffix)
{
    auto* spin = new FlexibleDoubleSpinBox;
    spin->setObjectName(QString::fromLatin1(objectName));
    // The range is set before the value because a spin box clamps a new value to the range it has
    // at that moment. The box has no parent yet; the layout it is added to provides one.
    spin->setRange(lo, hi);
    spin->setDecimals(decimals);
    spin->setValue(value);
    spin->setSuffix(suffix);
    return spin;
}

QString unreadableText(const QString& which)
{
    return QStringLiteral("Fit failed — no data could be read from the %1 export. Each data line needs a "
                          "frequency and a level, in columns separated by spaces, tabs or semicolons (with a "
                          "decimal point or a decimal comma) or by commas (with a decimal point); lines "
                          "starting with \"*\" are comments.")
        .arg(which);
}

QString fitFailureText(cabingain::FitFailure failure)
{
    using cabingain::FitFailure;
    // Every failure with a specific cause returns its own text; NoData and None leave the switch
    // and share the general text at the end. Without a default label a compiler can point out an
    // enumerator added later.
    switch (failure) {
    case FitFailure::NoCabinGain:
        return QStringLiteral("Fit failed — no cabin gain found: the two sweeps differ by no more than a flat "
                              "level. Is the same file chosen twice?");
    case FitFailure::OnRangeEdge:
        return QStringLiteral("Fit failed — the best match lies on the edge of the search range (f0 15–70 Hz, "
                              "Q 0.4–6.0). Is a level mistyped in one of the exports?");
    case FitFailure::GainOutOfRange:
        return QStringLiteral("Fit failed — the fitted gain lies outside −10 to +30 dB. Is a level mistyped in "
                              "one of the exports?");
    case FitFailure::NotANumber:
        return QStringLiteral("Fit failed — the levels of the two sweeps are too large to compare. Is a level "
                              "mistyped in one of the exports?");
    case FitFailure::UnreadableNearfield: return unreadableText(QStringLiteral("nearfield"));
    case FitFailure::UnreadableListening: return unreadableText(QStringLiteral("listening-position"));
    case FitFailure::NoData:
    case FitFailure::None: break;
    }
    return QStringLiteral("Fit failed — are these REW text exports with data below 80 Hz?");
}

bool readUtf8File(const QString& path, QString& text)
{
    QFile file(path);
    // On failure `text` stays as it was. An empty file is no failure: it returns true with an
    // empty text, and judging the content is left to the fit. Text mode turns CRLF line ends into
    // single newlines.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    text = QString::fromUtf8(file.readAll());
    return true;
}

} // namespace

CabinPanel::CabinPanel(QWidget* page)
    : QObject(page)
    , page(page)
{
    combo = new QComboBox;
    combo->setObjectName(QStringLiteral("cabinCombo"));
    combo->setMinimumWidth(140);
    combo->setToolTip(QStringLiteral(
        "Apply a fitted in-cabin (vehicle) low-frequency gain model to the\nSPL curves. Environments are "
        "created from a nearfield + listening-\nposition REW sweep pair via Manage… — valid below 80 Hz."));
    // The combo box is still empty at this point, and rebuild() has to run before it offers
    // anything.
    connect(combo, &QComboBox::currentIndexChanged, this, &CabinPanel::onChosen);
}

void CabinPanel::rebuild()
{
    const QList<NamedCabinEnv> envs = loadCabinEnvs();
    const QString active = QSettings().value(kActiveKey).toString();
    // Row 0 is "Off", so a stored name that matches no environment, for instance after a deletion,
    // falls back to no cabin gain.
    int selected = 0;
    {
        // Filling the box moves its current index, and onChosen() takes the last row for
        // "Manage…". Without the blocker, clear() would report index -1 with a count of 0, pass
        // that test and open the dialog.
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItem(QStringLiteral("Off"));
        for (int i = 0; i < envs.size(); ++i) {
            combo->addItem(envs[i].name);
            if (envs[i].name == active)
                selected = i + 1;
        }
        combo->addItem(QStringLiteral("Manage…"));
        combo->setCurrentIndex(selected);
    }
    // Emitted on each rebuild, even for an unchanged choice, because the values behind the same
    // name may have been edited in the dialog.
    emit environmentChosen(selected > 0 ? std::optional<cabingain::CabinEnv>(envs[selected - 1].env) : std::nullopt);
}

void CabinPanel::onChosen(int index)
{
    // "Manage…" is recognised by position rather than text, so an environment may carry the same
    // name. It has to stay the last row.
    if (index == combo->count() - 1)
        showManager();
    else
        QSettings().setValue(kActiveKey, index > 0 ? combo->itemText(index) : QString());
    // After the dialog this also leaves "Manage…" for the stored choice.
    rebuild();
}

void CabinPanel::showManager()
{
    // Declared before the dialog so that it outlives it: the handlers below hold this list by
    // reference, and locals are destroyed in reverse order.
    QList<NamedCabinEnv> envs = loadCabinEnvs();

    QDialog dialog(page);
    dialog.setWindowTitle(QStringLiteral("Cabin environments"));
    dialog.setModal(true);
    dialog.setMinimumWidth(460);
    auto* layout = new QVBoxLayout(&dialog);

    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("cabinList"));
    layout->addWidget(list);

    auto* form = new QFormLayout;
    auto* nameEdit = new QLineEdit;
    nameEdit->setObjectName(QStringLiteral("cabinName"));
    auto* f0Spin = mkCabinSpin("cabinF0", 10, 120, 1, 30, QStringLiteral(" Hz"));
    auto* qSpin = mkCabinSpin("cabinQ", 0.2, 10, 2, 3, QString());
    // The gain limits come from the fit's own constants, so editor and fit agree on the range.
    auto* gainSpin = mkCabinSpin("cabinGain", cabingain::kGainMinDb, cabingain::kGainMaxDb, 1, 6,
                                 QStringLiteral(" dB"));
    gainSpin->setToolTip(QStringLiteral("Pressure-zone floor relative to the 150–400 Hz midband\n"
                                        "average — measured automatically by Import & fit."));
    form->addRow(QStringLiteral("Name:"), nameEdit);
    form->addRow(QStringLiteral("Resonance f0:"), f0Spin);
    form->addRow(QStringLiteral("Damping Q:"), qSpin);
    form->addRow(QStringLiteral("Gain (vs midband):"), gainSpin);
    layout->addLayout(form);

    auto* info = new QLabel(QStringLiteral("Import & fit reads a nearfield + listening-position REW text-export "
                                           "pair from the same session and level — power, chain and crossover "
                                           "cancel in the pairing."));
    info->setObjectName(QStringLiteral("cabinInfo"));
    info->setTextFormat(Qt::PlainText); // it repeats names the user typed
    info->setWordWrap(true);
    info->setStyleSheet(themed(QStringLiteral("color:%muted%; font-size:8.5pt;")));
    // Room for the longest message from the start, so a new one moves no
    // button and does not grow the dialog.
    info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The style sheet's font size reaches the label only when it is polished. Measured earlier,
    // the four lines below would be based on the default font.
    info->ensurePolished();
    info->setMinimumHeight(4 * info->fontMetrics().lineSpacing());
    layout->addWidget(info);

    auto* actions = new QHBoxLayout;
    auto* importButton = new QPushButton(QStringLiteral("Import && fit…"));
    auto* addButton = new QPushButton(QStringLiteral("Add / update"));
    auto* deleteButton = new QPushButton(QStringLiteral("Delete selected"));
    // Enter after typing a name stores it rather than opening a file chooser.
    importButton->setAutoDefault(false);
    deleteButton->setAutoDefault(false);
    // With the other two buttons out of the running, this one receives Enter.
    addButton->setDefault(true);
    actions->addWidget(importButton);
    actions->addWidget(addButton);
    actions->addWidget(deleteButton);
    layout->addLayout(actions);

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close);
    layout->addWidget(close);
    // The Close button has the reject role, so it arrives as rejected(). Nothing is lost by it,
    // since each change has already been saved.
    connect(close, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // A refill is no selection by the user, so it must not overwrite the editors.
    const auto refill = [&] {
        const QSignalBlocker blocker(list);
        list->clear();
        for (const NamedCabinEnv& e : std::as_const(envs))
            list->addItem(envLine(e));
        // No row stays selected after a refill, so a second press of "Delete selected" does
        // nothing until the user picks a row again.
        list->setCurrentRow(-1);
    };
    refill();

    connect(list, &QListWidget::currentRowChanged, &dialog, [&](int row) {
        // The row is -1 when the selection goes away; the editors then keep what they show.
        if (row < 0 || row >= envs.size())
            return;
        nameEdit->setText(envs[row].name);
        f0Spin->setValue(envs[row].env.f0);
        qSpin->setValue(envs[row].env.Q);
        gainSpin->setValue(envs[row].env.gain);
    });

    connect(addButton, &QPushButton::clicked, &dialog, [&] {
        const QString name = nameEdit->text().trimmed();
        if (name.isEmpty()) {
            info->setText(QStringLiteral("Give the environment a name first."));
            return;
        }
        const cabingain::CabinEnv env{f0Spin->value(), qSpin->value(), gainSpin->value()};
        bool updated = false;
        // An existing name is updated in place and keeps its position; a new one goes to the end.
        // The comparison is case-sensitive, so "Van" and "van" are two environments.
        for (NamedCabinEnv& e : envs) {
            if (e.name == name) {
                e.env = env;
                updated = true;
            }
        }
        if (!updated)
            envs.append({name, env});
        // The list is saved before it is redrawn and before the message reports success.
        saveCabinEnvs(envs);
        refill();
        info->setText(
            QStringLiteral("%1 %2.").arg(updated ? QStringLiteral("Updated") : QStringLiteral("Added"), name));
    });

    connect(deleteButton, &QPushButton::clicked, &dialog, [&] {
        // List rows and `envs` share one order because refill() adds them one by one without
        // sorting, so the row is also the index.
        const int row = list->currentRow();
        if (row < 0 || row >= envs.size())
            return;
        envs.removeAt(row);
        saveCabinEnvs(envs);
        // The editors still hold the deleted values, so Add / update can bring the environment
        // back, now at the end of the list.
        refill();
    });

    connect(importButton, &QPushButton::clicked, &dialog, [&] {
        Prompts* prompts = Prompts::instance();
        const QString nearPath = prompts->openFileName(&dialog, QStringLiteral("Nearfield sweep (REW text export)"),
                                                       QDir::homePath(), kTextFilter);
        // Cancelling either chooser ends the import with editors and message untouched.
        if (nearPath.isEmpty())
            return;
        const QString listenPath = prompts->openFileName(
            &dialog, QStringLiteral("Listening-position sweep (same session & level)"),
            QFileInfo(nearPath).absolutePath(), kTextFilter);
        if (listenPath.isEmpty())
            return;
        QString nearText;
        QString listenText;
        // The second file is read only if the first could be opened; one message covers both.
        if (!readUtf8File(nearPath, nearText) || !readUtf8File(listenPath, listenText)) {
            info->setText(QStringLiteral("Could not open the selected files."));
            return;
        }
        const cabingain::CabinFitResult fit = cabingain::fitFromSweepPair(nearText, listenText);
        if (!fit.ok) {
            info->setText(fitFailureText(fit.failure));
            return;
        }
        // From here on the fit has succeeded, so a failed import leaves the earlier editor values
        // in place.
        f0Spin->setValue(fit.env.f0);
        qSpin->setValue(fit.env.Q);
        gainSpin->setValue(fit.env.gain);
        // A typed name wins over the file name. The suggestion stops at the first dot:
        // "van.seat.txt" gives "van".
        if (nameEdit->text().trimmed().isEmpty())
            nameEdit->setText(QFileInfo(listenPath).baseName());
        info->setText(QStringLiteral("Fitted f0 = %1 Hz, Q = %2, gain %3 dB vs midband — RMS %4 dB over "
                                     "10–80 Hz. Name it and press Add / update.")
                          .arg(QString::number(fit.env.f0, 'f', 1), QString::number(fit.env.Q, 'f', 2),
                               QString::number(fit.env.gain, 'f', 1), QString::number(fit.rmsDb, 'f', 2)));
    });

    screenfit::fit(&dialog);
    // Blocks until the dialog closes, which keeps the locals captured by the handlers alive for as
    // long as a button can be pressed.
    dialog.exec();
}
