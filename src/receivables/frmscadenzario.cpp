/*
 * The screen of instalments still to be collected. cmdAggiorna_Click reads the open instalments
 * into m_open and fills the instalment grid, the per-customer and per-month totals and the label
 * from that one list. Marking or cancelling a payment opens the database, writes through
 * recordPayment or cancelPayments, then calls cmdAggiorna_Click so every grid shows the new state.
 * Printing, CSV export and e-mail use m_open as it stands, without reading the database again. The
 * chosen instalment is found from the grid's current row, which relies on the grid holding m_open
 * in the same order.
 */
#include "receivables/frmscadenzario.h"

#include "common/csvfile.h"
#include "data/database.h"
#include "data/typedinput.h"
#include "diagnostics/trap.h"
#include "documents/documentkind.h"
#include "mail/documentmail.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "receivables/listreport.h"
#include "ui/waitcursor.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace receivables {

namespace {

// Prefix of the names given to each Trap, as in "frmScadenzario.cmdAggiorna_Click".
const QString kScreen = QStringLiteral("frmScadenzario");
// Text colour for every cell of a row whose instalment has at least one day of delay.
const QColor kOverdue(0xC0, 0x00, 0x00);

// Read-only grids selected by whole rows. Sorting stays off, as QTableWidget leaves it, so grid
// row n keeps matching m_open[n] for chosen().
QTableWidget* table(const QString& name, const QStringList& headings) {
    auto* t = new QTableWidget(0, int(headings.size()));
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headings);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    return t;
}

// Cells holding amounts or numbers are right-aligned.
QTableWidgetItem* cell(const QString& text, bool amount = false) {
    auto* item = new QTableWidgetItem(text);
    if (amount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Three columns: the key, the amount still owed, and the overdue part of it. The same code fills
// both the customer grid and the month grid.
void fillTotals(QTableWidget* grid, const QList<Subtotal>& totals) {
    grid->setRowCount(int(totals.size()));
    for (int row = 0; row < totals.size(); ++row) {
        grid->setItem(row, 0, cell(totals[row].key));
        grid->setItem(row, 1, cell(totals[row].amount.toString(), true));
        grid->setItem(row, 2, cell(totals[row].overdue.toString(), true));
    }
}

}  // namespace

// The nine headings of the instalment grid follow the order of the texts cmdAggiorna_Click writes
// into each row. The two totals grids take the three columns fillTotals writes.
frmScadenzario::frmScadenzario(QWidget* parent)
    : skin::SkinnedScreen(kScreen, QStringLiteral("Scadenzario"), true, parent),
      m_grdScadenze(table(
          QStringLiteral("grdScadenze"),
          {QStringLiteral("Scadenza"), QStringLiteral("Fattura"), QStringLiteral("Data fattura"),
           QStringLiteral("Cliente"), QStringLiteral("Rata"), QStringLiteral("Importo"),
           QStringLiteral("Giorni di ritardo"), QStringLiteral("Pagato"), QStringLiteral("Da incassare")})),
      m_grdClienti(
          table(QStringLiteral("grdClienti"),
                {QStringLiteral("Cliente"), QStringLiteral("Da incassare"), QStringLiteral("Scaduto")})),
      m_grdMesi(table(QStringLiteral("grdMesi"),
                      {QStringLiteral("Mese"), QStringLiteral("Da incassare"), QStringLiteral("Scaduto")})),
      m_lblTotale(new QLabel) {
    setWindowTitle(QStringLiteral("Scadenzario"));
    resize(980, 600);
    m_lblTotale->setObjectName(QStringLiteral("lblTotale"));
    auto* cmdAggiorna = new QPushButton(QStringLiteral("Aggiorna"));
    cmdAggiorna->setObjectName(QStringLiteral("cmdAggiorna"));
    connect(cmdAggiorna, &QPushButton::clicked, this, &frmScadenzario::cmdAggiorna_Click);
    auto* cmdEsportaCsv = new QPushButton(QStringLiteral("Salva CSV..."));
    cmdEsportaCsv->setObjectName(QStringLiteral("cmdEsportaCsv"));
    connect(cmdEsportaCsv, &QPushButton::clicked, this, &frmScadenzario::cmdEsportaCsv_Click);
    // Builds a button, gives it an object name, and connects its click to the given member slot.
    // The first two buttons are built the same way by hand.
    const auto button = [this](const char* name, const QString& caption, void (frmScadenzario::*slot)()) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    QPushButton* cmdSegnaPagata =
        button("cmdSegnaPagata", QStringLiteral("Segna pagamento..."), &frmScadenzario::cmdSegnaPagata_Click);
    QPushButton* cmdAnnullaPagamento = button("cmdAnnullaPagamento", QStringLiteral("Annulla pagamenti"),
                                              &frmScadenzario::cmdAnnullaPagamento_Click);
    QPushButton* cmdStampa =
        button("cmdStampa", QStringLiteral("Stampa..."), &frmScadenzario::cmdStampa_Click);
    QPushButton* cmdInviaEmail =
        button("cmdInviaEmail", QStringLiteral("Invia per e-mail"), &frmScadenzario::cmdInviaEmail_Click);
    // A double click on an instalment does what "Segna pagamento..." does, working on the grid's
    // current row.
    connect(m_grdScadenze, &QTableWidget::cellDoubleClicked, this, [this] { cmdSegnaPagata_Click(); });

    // Stretch factors 3 and 2 give the instalment grid three fifths of the spare height. The total
    // label sits under the totals grids, above the button row.
    auto* column = new QVBoxLayout(body());
    column->addWidget(new QLabel(QStringLiteral("Rate da incassare per scadenza (in rosso quelle scadute)")));
    column->addWidget(m_grdScadenze, 3);
    auto* totals = new QHBoxLayout;
    totals->addWidget(m_grdClienti);
    totals->addWidget(m_grdMesi);
    column->addLayout(totals, 2);
    auto* bottom = new QHBoxLayout;
    column->addWidget(m_lblTotale);
    bottom->addStretch(1);
    bottom->addWidget(cmdSegnaPagata);
    bottom->addWidget(cmdAnnullaPagamento);
    bottom->addWidget(cmdInviaEmail);
    bottom->addWidget(cmdAggiorna);
    bottom->addWidget(cmdStampa);
    bottom->addWidget(cmdEsportaCsv);
    column->addLayout(bottom);
}

// Opening the screen is a refresh.
void frmScadenzario::load() {
    cmdAggiorna_Click();
}

void frmScadenzario::cmdAggiorna_Click() {
    diagnostics::Trap trap{kScreen + QStringLiteral(".cmdAggiorna_Click")};
    trap.step([&] {
        ui::WaitCursor wait;
        // A new connection for each refresh, closed when the unique_ptr leaves the step.
        const std::unique_ptr<data::Database> database = data::openMainDatabase();
        m_open = openInstalments(*database, platform::clock().today());
    });
    // Row count and cells come from m_open after the step, so the grid matches the list that
    // chosen() indexes.
    m_grdScadenze->setRowCount(int(m_open.size()));
    common::Money total;
    common::Money overdue;
    for (int row = 0; row < m_open.size(); ++row) {
        const OpenInstalment& o = m_open[row];
        // Nine texts in the headings' order. Days of delay and the amount paid are left blank when
        // they are zero.
        const QStringList texts = {o.due.toString(QStringLiteral("dd/MM/yyyy")),
                                   o.invoice,
                                   o.invoiceDate.toString(QStringLiteral("dd/MM/yyyy")),
                                   o.customerName,
                                   QStringLiteral("%1/%2").arg(o.instalment).arg(o.instalments),
                                   o.amount.toString(),
                                   o.daysOverdue > 0 ? QString::number(o.daysOverdue) : QString(),
                                   o.paid.isZero() ? QString() : o.paid.toString(),
                                   o.owed().toString()};
        for (int c = 0; c < texts.size(); ++c) {
            // Columns from index 5 (Importo onwards) hold amounts or days and are right-aligned.
            // Every cell of an overdue instalment turns red.
            QTableWidgetItem* item = cell(texts[c], c >= 5);
            if (o.daysOverdue > 0) item->setForeground(kOverdue);
            m_grdScadenze->setItem(row, c, item);
        }
        // When plus gives no value, the running sum stays as it was and the refresh goes on. Only
        // instalments with at least one day of delay count as overdue.
        total = total.plus(o.owed()).value_or(total);
        if (o.daysOverdue > 0) overdue = overdue.plus(o.owed()).value_or(overdue);
    }
    m_grdScadenze->resizeColumnsToContents();
    // Both totals grids are built from the same m_open, so their sums agree with the label.
    fillTotals(m_grdClienti, totalsByCustomer(m_open));
    fillTotals(m_grdMesi, totalsByMonth(m_open));
    m_lblTotale->setText(QStringLiteral("Da incassare: € %1   di cui scaduto: € %2")
                             .arg(total.toString(), overdue.toString()));
}

void frmScadenzario::cmdEsportaCsv_Click() {
    // Proposes scadenzario.csv in the program's folder. A cancelled dialog saves nothing.
    const std::optional<QString> path = platform::dialogs().saveFile(
        QStringLiteral("Salva lo scadenzario"),
        QDir(platform::programFolder()).filePath(QStringLiteral("scadenzario.csv")),
        QStringLiteral("File CSV (*.csv)"));
    if (!path) return;
    // Saves m_open as last read, with the header row instalmentRows adds.
    common::saveCsv(*path, instalmentRows(m_open));
}

namespace {

// Warning box titled with the application's name, used for every refusal on this screen.
void warn(const QString& text) {
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, platform::Icon::Warning);
}

}  // namespace

// Returns a pointer into m_open, valid only until m_open is replaced. Callers copy the instalment
// before anything that refreshes.
const OpenInstalment* frmScadenzario::chosen() {
    const int row = m_grdScadenze->currentRow();
    if (row < 0 || row >= m_open.size()) {
        warn(QStringLiteral("Scegliere una rata dell'elenco."));
        return nullptr;
    }
    return &m_open[row];
}

void frmScadenzario::cmdSegnaPagata_Click() {
    diagnostics::Trap trap{kScreen + QStringLiteral(".cmdSegnaPagata_Click")};
    const OpenInstalment* o = chosen();
    if (!o) return;
    // A copy, so the figures shown in the prompts stay fixed even though cmdAggiorna_Click later
    // replaces m_open.
    const OpenInstalment instalment = *o;
    const QString title = platform::appState().TitoloApplicazione;
    const QString what =
        QStringLiteral("Rata %1/%2 della fattura n. %3 in scadenza il %4 (da incassare € %5).")
            .arg(instalment.instalment)
            .arg(instalment.instalments)
            .arg(instalment.invoice, instalment.due.toString(QStringLiteral("dd/MM/yyyy")),
                 instalment.owed().toString());
    // The date prompt starts at today. After a wrong entry it shows the text just typed so it can
    // be corrected. Cancelling any prompt records nothing.
    QString dateTyped = platform::clock().today().toString(QStringLiteral("dd/MM/yyyy"));
    QDate paidOn;
    for (;;) {
        const std::optional<QString> typed =
            platform::dialogs().input(what + QStringLiteral("\nData del pagamento:"), title, dateTyped);
        if (!typed) return;
        dateTyped = *typed;
        // A date readDate cannot read warns and asks again.
        paidOn = data::readDate(dateTyped);
        if (paidOn.isValid()) break;
        warn(QStringLiteral("Data non valida: \"%1\". Scriverla come 15/06/2005.").arg(dateTyped));
    }
    // The amount prompt starts at what the instalment still owes, so accepting it pays the
    // instalment in full.
    QString amountTyped = instalment.owed().toString();
    for (;;) {
        const std::optional<QString> typed =
            platform::dialogs().input(what + QStringLiteral("\nImporto pagato:"), title, amountTyped);
        if (!typed) return;
        amountTyped = *typed;
        const common::ReadMoney amount = common::readMoney(amountTyped);
        // Text that is not an amount warns with the reader's own message and asks again.
        if (!amount.value) {
            warn(amount.error);
            continue;
        }
        QString refusal;
        // The database is opened for each attempt. An empty refusal means the payment was
        // recorded.
        trap.step([&] {
            const std::unique_ptr<data::Database> database = data::openMainDatabase();
            refusal = recordPayment(*database, instalment.invoice, instalment.due, paidOn, *amount.value,
                                    platform::clock().today());
        });
        if (refusal.isEmpty()) break;
        warn(refusal);
        // Only refusals about the amount bring the amount prompt back; their text starts with
        // "L'importo", such as zero or more than what remains. Any other refusal, such as a date
        // before the invoice, ends without recording.
        if (!refusal.startsWith(QStringLiteral("L'importo"))) return;
    }
    // Refreshes so the paid amount, the totals and any invoice now settled show at once.
    cmdAggiorna_Click();
}

void frmScadenzario::cmdAnnullaPagamento_Click() {
    diagnostics::Trap trap{kScreen + QStringLiteral(".cmdAnnullaPagamento_Click")};
    const OpenInstalment* o = chosen();
    if (!o) return;
    const OpenInstalment instalment = *o;
    // Nothing to cancel when no payment is recorded for this instalment.
    if (instalment.paid.isZero()) {
        warn(QStringLiteral("Per questa rata non è registrato alcun pagamento."));
        return;
    }
    // Every answer but Yes leaves the payments in place.
    if (platform::dialogs().message(
            QStringLiteral(
                "Annullare i pagamenti registrati (€ %1) della rata in scadenza il %2 della fattura n. %3?")
                .arg(instalment.paid.toString(), instalment.due.toString(QStringLiteral("dd/MM/yyyy")),
                     instalment.invoice),
            platform::appState().TitoloApplicazione, platform::Icon::Question,
            platform::Buttons::YesNo) != platform::Answer::Yes)
        return;
    trap.step([&] {
        const std::unique_ptr<data::Database> database = data::openMainDatabase();
        // Deletes every payment of that due date, not only the last one. followInstalments then
        // updates the invoice's paid flag.
        cancelPayments(*database, instalment.invoice, instalment.due, platform::clock().today());
    });
    cmdAggiorna_Click();
}

void frmScadenzario::cmdStampa_Click() {
    diagnostics::Trap trap{kScreen + QStringLiteral(".cmdStampa_Click")};
    // Unlike the grid, the printout puts Pagato and Da incassare before the days of delay, which
    // go last, matching the columns passed to showList.
    QList<QStringList> rows;
    for (const OpenInstalment& o : m_open)
        rows.append({o.due.toString(QStringLiteral("dd/MM/yyyy")), o.invoice,
                     o.invoiceDate.toString(QStringLiteral("dd/MM/yyyy")), o.customerName,
                     QStringLiteral("%1/%2").arg(o.instalment).arg(o.instalments), o.amount.toString(),
                     o.paid.isZero() ? QString() : o.paid.toString(), o.owed().toString(),
                     o.daysOverdue > 0 ? QString::number(o.daysOverdue) : QString()});
    // An all-empty row becomes half a line of space in listDocument.
    rows.append(QStringList());
    common::Money total;
    common::Money overdue;
    // Customer totals come in first-seen order, which is by each customer's earliest due date.
    // Each row starts with "Totale", so listDocument prints it bold. The grand total is the sum of
    // these subtotals.
    for (const Subtotal& s : totalsByCustomer(m_open)) {
        rows.append({QStringLiteral("Totale"), QString(), QString(), s.key, QString(), QString(), QString(),
                     s.amount.toString(), s.overdue.isZero() ? QString() : s.overdue.toString()});
        total = total.plus(s.amount).value_or(total);
        overdue = overdue.plus(s.overdue).value_or(overdue);
    }
    // The grand total always shows the overdue figure, even when it is zero; customer rows leave
    // it blank.
    rows.append({QStringLiteral("Totale"), QString(), QString(), QStringLiteral("tutti i clienti"), QString(),
                 QString(), QString(), total.toString(), overdue.toString()});
    trap.step([&] {
        // The weights add up to 10.4, so Cliente gets 2.6/10.4, a quarter of the printable width.
        showList(
            QStringLiteral("Scadenzario"),
            QStringLiteral("Rate da incassare al %1 (nell'ultima colonna i giorni di ritardo; nei totali, "
                           "lo scaduto)")
                .arg(platform::clock().today().toString(QStringLiteral("dd/MM/yyyy"))),
            {{QStringLiteral("Scadenza"), 1},
             {QStringLiteral("Fattura"), 1},
             {QStringLiteral("Data fattura"), 1},
             {QStringLiteral("Cliente"), 2.6},
             {QStringLiteral("Rata"), 0.6},
             {QStringLiteral("Importo"), 1.1, true},
             {QStringLiteral("Pagato"), 1.1, true},
             {QStringLiteral("Da incassare"), 1.1, true},
             {QStringLiteral("Ritardo"), 0.9, true}},
            rows);
    });
}

void frmScadenzario::cmdInviaEmail_Click() {
    const OpenInstalment* o = chosen();
    if (!o) return;
    // Sends the invoice the instalment belongs to, identified by its number.
    mail::sendDocument(documents::invoiceKind(), o->invoice);
}

}  // namespace receivables
