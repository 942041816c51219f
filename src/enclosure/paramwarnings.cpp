#include "enclosure/paramwarnings.h"

#include "enclosure/enclosurefactories.h"
#include "enclosure/modelset.h"

#include "ui/theme.h"
#include "data/paramcheck.h"

#include <QLabel>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

ParamWarnings::ParamWarnings(const ModelSet* set)
    : set(set)
{ }

void ParamWarnings::addTo(QVBoxLayout* layout)
{
    label = new QLabel;
    label->setObjectName(QStringLiteral("encWarnings"));
    label->setWordWrap(true);
    label->setStyleSheet(themed(QStringLiteral("color:%warn%; font-family:'IBM Plex Mono',monospace; font-size:8pt;")));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The warnings have their room from the start, so the list and its
    // buttons stay where they are when a driver's values draw some; more
    // than fit scroll.
    QScrollArea* box = encui::mkScroll(label);
    box->setObjectName(QStringLiteral("encWarningsBox"));
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFocusPolicy(Qt::NoFocus);
    label->hide();
    label->ensurePolished();
    box->setFixedHeight(7 * label->fontMetrics().lineSpacing() + 4);
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(box);
}

void ParamWarnings::refresh()
{
    if (!set->hasCurrent()) {
        label->clear();
        label->hide();
        return;
    }
    const BoxModel& m = set->models[set->current];
    paramcheck::DriverParams p;
    p.fs = m.fs;
    p.Qms = m.Qms;
    p.Qes = m.Qes;
    p.Qts = m.Qts;
    p.Re = m.Re;
    p.mms_g = m.mms_g;
    p.BL = m.BL;
    p.Sd_cm2 = m.Sd_cm2;
    p.Vas_L = m.Vas_L;
    const QList<QString> warnings = paramcheck::driverParamWarnings(p);
    if (warnings.isEmpty()) {
        label->clear();
        label->hide();
        return;
    }
    QStringList lines;
    for (const QString& w : warnings)
        lines << QStringLiteral("⚠ ") + w;
    // Generated from numbers the user typed: never taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(lines.join(QStringLiteral("\n\n")));
    label->show();
}
