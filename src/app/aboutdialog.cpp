/*
 * Shows three fixed HTML pages in a tabbed dialog. The constructor asks a static function for each
 * page's text and gives it to makeBrowser(), which wraps it in a read-only browser widget. The
 * text functions touch no dialog state, so they can be called in any order and without a dialog.
 * Only the first page is filled in at run time, with the values from projectlinks; the other two
 * are constant text that must be kept in step with the program by hand.
 */
#include "app/aboutdialog.h"

#include "app/projectlinks.h"
#include "ui/screenfit.h"

#include <QDialogButtonBox>
#include <QStringList>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Returns a browser without a parent. The caller must hand it to an owner; here addTab() takes it
// over, so it is deleted with the dialog.
QTextBrowser* makeBrowser(const QString& html)
{
    auto* browser = new QTextBrowser;
    browser->setFrameShape(QFrame::NoFrame);
    // The application sheet gives every text edit a border; the tab pane
    // already frames the text.
    browser->setStyleSheet(QStringLiteral("QTextBrowser { border: none; }"));
    // Without this, a click on a web or mail link would make the browser try to load the target as
    // its own next page.
    browser->setOpenExternalLinks(true);
    browser->setHtml(html);
    return browser;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Korvan – About"));
    // The wanted size is set first, so that the fit to the screen starts from it.
    resize(580, 540);
    screenfit::fit(this);

    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget;
    tabs->addTab(makeBrowser(aboutHtml()), QStringLiteral("About"));
    tabs->addTab(makeBrowser(formulasHtml()), QStringLiteral("Formulas"));
    tabs->addTab(makeBrowser(shortcutsHtml()), QStringLiteral("Shortcuts"));
    layout->addWidget(tabs);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // A Close button has the reject role, so the box emits rejected() for it and never accepted().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString AboutDialog::aboutHtml()
{
    // The three-argument arg() fills the markers in one pass, so a percent sequence inside a link
    // is not mistaken for another marker. %3 stands twice and both places get the address.
    // Escaping turns "&" into "&amp;" and keeps a quote from ending the href attribute early.
    return QStringLiteral(
               "<h3>Korvan</h3>"
               "<p>Loudspeaker Thiele/Small parameter management and enclosure-modelling tool.</p>"
               "<p><b>What it does:</b></p>"
               "<ul>"
               "<li><b>Driver database</b> &mdash; capture raw impedance and added-mass measurements, compute the "
               "full Thiele/Small parameter set (small- and large-signal), and store drivers in a local SQLite "
               "database with CSV import/export and side-by-side compare views.</li>"
               "<li><b>Measurement entry</b> &mdash; full datasheet form, a minimal quick-entry form, and a "
               "step-by-step wizard that walks through the guided impedance measurements and the delta-mass "
               "procedure.</li>"
               "<li><b>Enclosure modeller</b> &mdash; compare sealed, vented, infinite-baffle and bandpass designs "
               "simultaneously, with SPL, group delay, power, excursion, port-velocity, impedance and max-SPL "
               "plots, plus a port calculator for round and rectangular ports.</li>"
               "</ul>"
               "<hr>"
               "<p><b>Support the project:</b><br>"
               "Korvan is a free, one-person side project. If it has been useful and you'd like to help keep it "
               "actively developed, a small donation of any amount is genuinely appreciated &mdash; there's no "
               "minimum.<br>"
               "<a href=\"%1\">%2</a></p>"
               "<p><b>Bugs &amp; feedback:</b><br>"
               "Found a bug, or have a feature request? Email <a href=\"mailto:%3\">%3</a>.</p>")
        .arg(projectlinks::donationUrl().toHtmlEscaped(), projectlinks::donationText().toHtmlEscaped(),
             projectlinks::feedbackAddress().toHtmlEscaped());
}

QString AboutDialog::formulasHtml()
{
    // Display text only: nothing is calculated from these lines. They go into the page as HTML
    // without escaping, so a "<" or "&" in a new line must be written as an entity. Worked
    // example: Rₑ = 6 and Zmax = 54 give R₀ = 9 and Z₁₂ = 18; with fₛ = 40 and f₂−f₁ = 20, Qms =
    // 2·3 = 6, Qes = 6/8 = 0.75 and Qts = 4.5/6.75 ≈ 0.67.
    const QStringList lines = {
        QStringLiteral("Z₁₂ = √(Rₑ·Zmax)"),
        QStringLiteral("R₀ = Zmax/Rₑ"),
        QStringLiteral("Qms = fₛ/(f₂−f₁)·√R₀"),
        QStringLiteral("Qes = Qms/(R₀−1)"),
        QStringLiteral("Qts = Qms·Qes/(Qms+Qes)"),
        QStringLiteral("mms = Δm/((fₛ/f₀)²−1)"),
        QStringLiteral("Rms = 2π·fₛ·mms/Qms"),
        QStringLiteral("BL  = √((Zmax−Rₑ)·Rms)"),
        QStringLiteral("Cms = 1/((2π·fₛ)²·mms)"),
        QStringLiteral("Sᵈ  = π·(Dᵈ/2)²"),
        QStringLiteral("Vas = Cms·ρ·c²·Sᵈ²  (ρ=1.2 kg/m³, c=344 m/s)"),
        QStringLiteral("Lₑ  = [(Rₑ·20000/(2π·f₃))+0.5]·10⁻³/20"),
        QStringLiteral("η₀  = 4π²·fₛ³·Vas/(c³·Qes),  SPL = 112.02 + 10·log₁₀(η₀)  (1 W / 1 m)"),
        QStringLiteral("SPL₂.₈₃ᵥ = SPL₁ᵂ + 10·log₁₀(8/Rₑ)"),
        QStringLiteral("fLe = f₃  (frequency the Lₑ figure applies at)"),
        QStringLiteral("Znom ≈ Rₑ/0.75 → nearest standard rating  (1/2/4/6/8/16/32 Ω)"),
    };
    // The double blanks line the "=" signs up in the monospaced browser font,
    // so the paragraph keeps its white space.
    return QStringLiteral("<p style=\"white-space:pre-wrap\"><b>Formulae implemented:</b>") + QStringLiteral("<br>")
           + lines.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}

QString AboutDialog::shortcutsHtml()
{
    // These keys are not read from the registered shortcuts, so a change in
    // MainWindow::buildShortcuts() must be repeated here. The zero bottom margin of a heading and
    // the small top margin of its list keep the two together.
    return QStringLiteral("<p style=\"margin-bottom:0\"><b>Global:</b></p>"
                          "<p style=\"margin-top:4px\">Ctrl+1 &mdash; Enclosure model<br>"
                          "Ctrl+2 &mdash; Driver database<br>"
                          "Ctrl+3 &mdash; Quick measurement<br>"
                          "Ctrl+4 &mdash; Datasheet entry<br>"
                          "Ctrl+5 &mdash; Guided wizard<br>"
                          "Ctrl+, &mdash; Advanced settings<br>"
                          "F1 &mdash; About</p>"
                          "<p style=\"margin-bottom:0\"><b>Enclosure page:</b></p>"
                          "<p style=\"margin-top:4px\">Ctrl+S &mdash; save project<br>"
                          "Ctrl+O &mdash; load project</p>"
                          "<p style=\"margin-bottom:0\"><b>Database page:</b></p>"
                          "<p style=\"margin-top:4px\">Ctrl+F &mdash; focus search<br>"
                          "Ctrl+click &mdash; select multiple drivers (2&ndash;4) to compare</p>");
}
