#include "einvoice/frmfatturaelettronica.h"

#include "common/generalfunc.h"
#include "data/database.h"
#include "diagnostics/trap.h"
#include "documents/documentstore.h"
#include "einvoice/exporter.h"
#include "einvoice/exportrun.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "skin/colours.h"
#include "skin/skinablebutton.h"
#include "ui/screens.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace einvoice {

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

QLineEdit* dateField(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(10);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    // A typed date is made whole when left, as every date field of the program is.
    QObject::connect(edit, &QLineEdit::editingFinished, edit,
                     [edit] { edit->setText(common::ControllaData(edit->text())); });
    return edit;
}

void tell(const QString& text) {
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, platform::Icon::Information);
}

}  // namespace

frmFatturaElettronica::frmFatturaElettronica(QWidget* parent)
    : SkinnedScreen(QStringLiteral("frmFatturaElettronica"), QStringLiteral("Fatture elettroniche"), false,
                    parent),
      m_txtDataInizio(dateField("txtDataInizio")),
      m_txtDataFine(dateField("txtDataFine")),
      m_lblCartella(new QLabel),
      m_prgEsportazione(new QProgressBar),
      m_cmdEsporta(new skin::SkinableButton(QStringLiteral("Esporta"))),
      m_command1(new skin::SkinableButton(QStringLiteral("Chiudi"))) {
    QPalette labels = palette();
    labels.setColor(QPalette::WindowText, skin::kCaptionColor);
    auto* intro = new QLabel(
        QStringLiteral("Crea la fattura elettronica di ogni fattura e nota di credito del periodo."));
    intro->setWordWrap(true);
    auto* from = new QLabel(QStringLiteral("Dal"));
    auto* to = new QLabel(QStringLiteral("al"));
    from->setBuddy(m_txtDataInizio);
    to->setBuddy(m_txtDataFine);
    m_lblCartella->setObjectName(QStringLiteral("lblCartella"));
    m_lblCartella->setWordWrap(true);
    m_lblCartella->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel* label : {intro, from, to, m_lblCartella}) label->setPalette(labels);
    m_prgEsportazione->setObjectName(QStringLiteral("prgEsportazione"));
    m_prgEsportazione->setTextVisible(true);
    m_prgEsportazione->setValue(0);
    m_cmdEsporta->setObjectName(QStringLiteral("cmdEsporta"));
    m_command1->setObjectName(QStringLiteral("Command1"));
    connect(m_cmdEsporta, &skin::SkinableButton::Click, this, &frmFatturaElettronica::cmdEsporta_Click);
    connect(m_command1, &skin::SkinableButton::Click, this, &frmFatturaElettronica::Command1_Click);

    auto* dates = new QHBoxLayout;
    dates->setSpacing(8);
    dates->addWidget(from);
    dates->addWidget(m_txtDataInizio);
    dates->addSpacing(10);
    dates->addWidget(to);
    dates->addWidget(m_txtDataFine);
    dates->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdEsporta);
    buttons->addStretch(1);
    buttons->addWidget(m_command1);
    for (auto* b : {m_cmdEsporta, m_command1}) b->setFixedWidth(110);

    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(16, 14, 16, 12);
    outer->setSpacing(10);
    outer->addWidget(intro);
    outer->addLayout(dates);
    outer->addWidget(m_lblCartella);
    outer->addWidget(m_prgEsportazione);
    outer->addStretch(1);
    outer->addLayout(buttons);
    resize(520, 280);
}

void frmFatturaElettronica::load() {
    // The month so far: the period most often sent.
    const QDate today = platform::clock().today();
    m_txtDataInizio->setText(QDate(today.year(), today.month(), 1).toString(kDateFormat));
    m_txtDataFine->setText(today.toString(kDateFormat));
    m_lblCartella->setText(QStringLiteral("I file vengono creati nella cartella ") +
                           QDir::toNativeSeparators(exportFolder(platform::appState().PathDatabase)));
}

void frmFatturaElettronica::cmdEsporta_Click() {
    const QDate from = QDate::fromString(common::ControllaData(m_txtDataInizio->text()), kDateFormat);
    const QDate to = QDate::fromString(common::ControllaData(m_txtDataFine->text()), kDateFormat);
    if (!from.isValid() || !to.isValid()) {
        tell(QStringLiteral("Indicare la data di inizio e la data di fine del periodo (gg/mm/aaaa)."));
        return;
    }
    if (from > to) {
        tell(QStringLiteral("La data di inizio del periodo è successiva alla data di fine."));
        return;
    }
    QList<DocumentRef> documents;
    const QString routine = QStringLiteral("frmFatturaElettronica.cmdEsporta_Click");
    diagnostics::Trap trap{routine};
    if (!trap.step([&] {
            const auto db = documents::openMainDatabase();
            documents = InvoiceSource(*db).documentsBetween(from, to);
        }))
        return;
    if (documents.isEmpty()) {
        tell(QStringLiteral("Non ci sono fatture né note di credito dal %1 al %2.")
                 .arg(from.toString(kDateFormat), to.toString(kDateFormat)));
        return;
    }
    m_prgEsportazione->setRange(0, int(documents.size()));
    m_prgEsportazione->setValue(0);
    runExport(routine, documents, [this](int done, int) {
        m_prgEsportazione->setValue(done);
        // The bar moves while the files are written; input stays blocked by the wait pointer's work.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

void frmFatturaElettronica::Command1_Click() {
    ui::Screens::close(this);
}

}  // namespace einvoice
