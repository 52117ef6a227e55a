#include "receivables/frmscadenzario.h"

#include "data/database.h"
#include "diagnostics/trap.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "receivables/csvfile.h"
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

const QString kScreen = QStringLiteral("frmScadenzario");
const QColor kOverdue(0xC0, 0x00, 0x00);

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

QTableWidgetItem* cell(const QString& text, bool amount = false) {
    auto* item = new QTableWidgetItem(text);
    if (amount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

void fillTotals(QTableWidget* grid, const QList<Subtotal>& totals) {
    grid->setRowCount(int(totals.size()));
    for (int row = 0; row < totals.size(); ++row) {
        grid->setItem(row, 0, cell(totals[row].key));
        grid->setItem(row, 1, cell(totals[row].amount.toString(), true));
        grid->setItem(row, 2, cell(totals[row].overdue.toString(), true));
    }
}

}  // namespace

frmScadenzario::frmScadenzario(QWidget* parent)
    : skin::SkinnedScreen(kScreen, QStringLiteral("Scadenzario"), true, parent),
      m_grdScadenze(table(QStringLiteral("grdScadenze"),
                          {QStringLiteral("Scadenza"), QStringLiteral("Fattura"),
                           QStringLiteral("Data fattura"), QStringLiteral("Cliente"), QStringLiteral("Rata"),
                           QStringLiteral("Importo"), QStringLiteral("Giorni di ritardo")})),
      m_grdClienti(
          table(QStringLiteral("grdClienti"),
                {QStringLiteral("Cliente"), QStringLiteral("Da incassare"), QStringLiteral("Scaduto")})),
      m_grdMesi(table(QStringLiteral("grdMesi"),
                      {QStringLiteral("Mese"), QStringLiteral("Da incassare"), QStringLiteral("Scaduto")})),
      m_lblTotale(new QLabel) {
    setWindowTitle(QStringLiteral("Scadenzario"));
    resize(860, 560);
    m_lblTotale->setObjectName(QStringLiteral("lblTotale"));
    auto* cmdAggiorna = new QPushButton(QStringLiteral("Aggiorna"));
    cmdAggiorna->setObjectName(QStringLiteral("cmdAggiorna"));
    connect(cmdAggiorna, &QPushButton::clicked, this, &frmScadenzario::cmdAggiorna_Click);
    auto* cmdEsportaCsv = new QPushButton(QStringLiteral("Salva CSV..."));
    cmdEsportaCsv->setObjectName(QStringLiteral("cmdEsportaCsv"));
    connect(cmdEsportaCsv, &QPushButton::clicked, this, &frmScadenzario::cmdEsportaCsv_Click);

    auto* column = new QVBoxLayout(body());
    column->addWidget(new QLabel(QStringLiteral("Rate da incassare per scadenza (in rosso quelle scadute)")));
    column->addWidget(m_grdScadenze, 3);
    auto* totals = new QHBoxLayout;
    totals->addWidget(m_grdClienti);
    totals->addWidget(m_grdMesi);
    column->addLayout(totals, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_lblTotale, 1);
    bottom->addWidget(cmdAggiorna);
    bottom->addWidget(cmdEsportaCsv);
    column->addLayout(bottom);
}

void frmScadenzario::load() {
    cmdAggiorna_Click();
}

void frmScadenzario::cmdAggiorna_Click() {
    diagnostics::Trap trap{kScreen + QStringLiteral(".cmdAggiorna_Click")};
    trap.step([&] {
        ui::WaitCursor wait;
        const std::unique_ptr<data::Database> database = data::openMainDatabase();
        m_open = openInstalments(*database, platform::clock().today());
    });
    m_grdScadenze->setRowCount(int(m_open.size()));
    common::Money total;
    common::Money overdue;
    for (int row = 0; row < m_open.size(); ++row) {
        const OpenInstalment& o = m_open[row];
        const QStringList texts = {o.due.toString(QStringLiteral("dd/MM/yyyy")),
                                   o.invoice,
                                   o.invoiceDate.toString(QStringLiteral("dd/MM/yyyy")),
                                   o.customerName,
                                   QStringLiteral("%1/%2").arg(o.instalment).arg(o.instalments),
                                   o.amount.toString(),
                                   o.daysOverdue > 0 ? QString::number(o.daysOverdue) : QString()};
        for (int c = 0; c < texts.size(); ++c) {
            QTableWidgetItem* item = cell(texts[c], c >= 5);
            if (o.daysOverdue > 0) item->setForeground(kOverdue);
            m_grdScadenze->setItem(row, c, item);
        }
        total = total.plus(o.amount).value_or(total);
        if (o.daysOverdue > 0) overdue = overdue.plus(o.amount).value_or(overdue);
    }
    fillTotals(m_grdClienti, totalsByCustomer(m_open));
    fillTotals(m_grdMesi, totalsByMonth(m_open));
    m_lblTotale->setText(QStringLiteral("Da incassare: € %1   di cui scaduto: € %2")
                             .arg(total.toString(), overdue.toString()));
}

void frmScadenzario::cmdEsportaCsv_Click() {
    const std::optional<QString> path = platform::dialogs().saveFile(
        QStringLiteral("Salva lo scadenzario"),
        QDir(platform::programFolder()).filePath(QStringLiteral("scadenzario.csv")),
        QStringLiteral("File CSV (*.csv)"));
    if (!path) return;
    if (!writeCsv(*path, instalmentRows(m_open)))
        platform::dialogs().message(QStringLiteral("Impossibile scrivere il file %1.").arg(*path),
                                    platform::appState().TitoloApplicazione, platform::Icon::Warning);
}

}  // namespace receivables
