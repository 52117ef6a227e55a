/*
 * A screen that previews the invoice list report for a period, either of one customer chosen from
 * the pick list or of every customer. The constructor lays out the customer and date fields and
 * hides the customer controls when it starts in the all-customers use. The date fields are
 * rewritten through ControllaData when they lose focus and again on "Visualizza". That click
 * checks the fields, sets the title and selection formula on the report object and runs it in the
 * preview. openReportCliente reuses an open screen rather than making a second one.
 */
#include "lists/frmreportcliente.h"

#include "common/generalfunc.h"
#include "diagnostics/trap.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "reports/reportrequest.h"
#include "skin/skinablebutton.h"
#include "ui/fieldhighlight.h"
#include "ui/picklist.h"
#include "ui/screens.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace lists {

frmReportCliente::frmReportCliente(ReportCliente funzione, const QString& titolo, QWidget* parent)
    : SkinnedScreen(QStringLiteral("frmReportCliente"), titolo, false, parent),
      p_Funzione(int(funzione)),
      p_str_Titolo(titolo),
      m_lblCliente(skin::captionLabel(QStringLiteral("Cliente"))),
      m_cmdHelp(new QToolButton),
      m_txtCodiceCliente(new QLineEdit),
      m_txtCliente(new QLineEdit),
      m_txtDataInizio(new QLineEdit),
      m_txtDataFine(new QLineEdit),
      m_cmdChiudi(new skin::SkinableButton(QStringLiteral("Chiudi"))),
      m_cmdVisualizza(new skin::SkinableButton(QStringLiteral("Visualizza"))) {
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp(0)"));
    m_cmdHelp->setText(QStringLiteral("..."));
    m_cmdHelp->setToolTip(QStringLiteral("Elenco dei clienti"));
    m_txtCodiceCliente->setObjectName(QStringLiteral("txtCodiceCliente"));
    m_txtCliente->setObjectName(QStringLiteral("txtCliente"));
    m_txtDataInizio->setObjectName(QStringLiteral("txtDataInizio"));
    m_txtDataFine->setObjectName(QStringLiteral("txtDataFine"));
    m_cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    m_cmdVisualizza->setObjectName(QStringLiteral("cmdVisualizza"));
    // The code and name fields are read-only: only the pick list behind the "..." button fills
    // them.
    m_txtCodiceCliente->setReadOnly(true);
    m_txtCliente->setReadOnly(true);
    m_txtCliente->setMaxLength(50);
    m_txtCodiceCliente->setFixedWidth(60);
    for (QLineEdit* date : {m_txtDataInizio, m_txtDataFine}) {
        date->setMaxLength(10);
        date->setFixedWidth(90);
        // The screen filters the date fields' events, so eventFilter can rewrite a date when its
        // field loses focus.
        date->installEventFilter(this);
        ui::highlightOnFocus(date);
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    auto* customer = new QHBoxLayout;
    customer->addWidget(m_cmdHelp);
    customer->addWidget(m_txtCodiceCliente);
    customer->addWidget(m_txtCliente, 1);
    grid->addWidget(m_lblCliente, 0, 0);
    grid->addLayout(customer, 0, 1);
    auto* dates = new QHBoxLayout;
    dates->setSpacing(8);
    dates->addWidget(m_txtDataInizio);
    dates->addWidget(skin::captionLabel(QStringLiteral("e il")));
    dates->addWidget(m_txtDataFine);
    dates->addStretch(1);
    grid->addWidget(skin::captionLabel(QStringLiteral("Data tra il")), 1, 0);
    grid->addLayout(dates, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdChiudi);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdVisualizza);
    for (auto* b : {m_cmdChiudi, m_cmdVisualizza}) b->setFixedWidth(110);

    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(16, 14, 16, 12);
    outer->addLayout(grid);
    outer->addStretch(1);
    outer->addLayout(buttons);

    connect(m_cmdHelp, &QToolButton::clicked, this, &frmReportCliente::cmdHelp_Click);
    connect(m_cmdChiudi, &skin::SkinableButton::Click, this, &frmReportCliente::cmdChiudi_Click);
    connect(m_cmdVisualizza, &skin::SkinableButton::Click, this, &frmReportCliente::cmdVisualizza_Click);
    if (p_Funzione == int(ReportCliente::PerData))
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_txtCliente, m_txtCodiceCliente, m_cmdHelp, m_lblCliente})
            w->hide();
    resize(520, 190);
}

void frmReportCliente::showEvent(QShowEvent* event) {
    // After the base show, focus goes to the customer button when the customer controls are
    // visible, otherwise to the start date.
    SkinnedScreen::showEvent(event);
    (m_cmdHelp->isVisibleTo(this) ? static_cast<QWidget*>(m_cmdHelp) : m_txtDataInizio)->setFocus();
}

bool frmReportCliente::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Only the date fields have this filter installed, so only they are rewritten; the event still
    // reaches the base filter, so nothing is swallowed.
    if (edit && event->type() == QEvent::FocusOut) edit->setText(common::ControllaData(edit->text()));
    return SkinnedScreen::eventFilter(watched, event);
}

void frmReportCliente::cmdHelp_Click() {
    ui::PickRequest request = ui::customerPick();
    // The pick list is asked without its New button; its chosen text and key fill the name and
    // code fields.
    request.ButtonNew = false;
    const ui::PickResult choice = ui::pickList().choose(request);
    m_txtCliente->setText(choice.QryText);
    m_txtCodiceCliente->setText(choice.QrySelected.toString());
}

void frmReportCliente::cmdVisualizza_Click() {
    // The typed dates are made whole here too: a click may come before the field has lost the focus.
    for (QLineEdit* date : {m_txtDataInizio, m_txtDataFine})
        date->setText(common::ControllaData(date->text()));
    const QString start = m_txtDataInizio->text();
    const QString end = m_txtDataFine->text();
    const platform::AppState& state = platform::appState();
    // Only the single-customer use demands a customer and both dates; the all-customers use goes
    // on with empty dates, leaving their bounds to periodStart and periodEnd.
    if (p_Funzione != int(ReportCliente::PerData) &&
        (m_txtCliente->text().trimmed().isEmpty() || start.trimmed().isEmpty() || end.trimmed().isEmpty())) {
        platform::dialogs().message(
            QStringLiteral("E' necessario riempire tutti i campi prima di procedere."),
            state.TitoloApplicazione, platform::Icon::Warning);
        return;
    }
    diagnostics::Trap trap{QStringLiteral("frmReportCliente.cmdVisualizza_Click")};
    reports::ReportRequest& report = reports::Report();
    // Formulas left on the report object by an earlier use are cleared before this one sets its
    // own.
    report.PulisciFormule();
    // The same two bounds feed both the title and the selection formula, so the two always agree.
    const QDate from = periodStart(start);
    const QDate to = periodEnd(end);
    QString title;
    QString customer;
    if (p_Funzione == int(ReportCliente::Cliente)) {
        title = state.TitoloApplicazione + QStringLiteral(" - Fatture di ") + m_txtCliente->text().trimmed() +
                QStringLiteral(" dal ") + from.toString(QStringLiteral("dd/MM/yyyy")) +
                QStringLiteral(" al ") + to.toString(QStringLiteral("dd/MM/yyyy"));
        // The customer code narrows the selection; in the all-customers use it stays empty and
        // periodSelection gets no customer.
        customer = m_txtCodiceCliente->text();
    } else if (p_Funzione == int(ReportCliente::PerData)) {
        // An open side of the period shows its bound, so the title says what was printed.
        title = QStringLiteral("Fatture dal ") + from.toString(QStringLiteral("dd/MM/yyyy")) +
                QStringLiteral(" al ") + to.toString(QStringLiteral("dd/MM/yyyy"));
    } else {
        // Any other p_Funzione value prints nothing.
        return;
    }
    report.setTemplatePath(platform::resourcePath(QStringLiteral("listafat.rpt")));
    report.setDestination(reports::Destination::Preview);
    report.setWindowTitle(title);
    report.setSelectionFormula(periodSelection(from, to, customer));
    // The engine's failures are shown and logged rather than left to end the program.
    trap.step([&] { report.run(); });
}

void frmReportCliente::cmdChiudi_Click() {
    ui::Screens::close(this);
}

void openReportCliente(ReportCliente funzione, const QString& titolo) {
    ui::Screens* screens = ui::Screens::instance();
    // Without a Screens instance there is nowhere to show the screen, so nothing happens.
    if (!screens) return;
    if (auto* open = qobject_cast<frmReportCliente*>(screens->find(QStringLiteral("frmReportCliente")))) {
        // An open screen only takes the new use: the caption and the customer controls its
        // constructor set stay as they are, while "Visualizza" reads p_Funzione afresh.
        open->p_Funzione = int(funzione);
        screens->show(open);
        return;
    }
    screens->show(new frmReportCliente(funzione, titolo));
}

}  // namespace lists
