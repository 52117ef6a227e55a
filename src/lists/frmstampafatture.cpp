/*
 * A screen that prints invoices in batches: one invoice, an interval of serials or up to ten
 * chosen ones, each in the same number of copies, with or without preview. Three radio buttons
 * switch a stacked panel, and request() gathers the panels' fields. cmdStampa_Click hands them to
 * planBatch, then opens the archive once and loads and prints each serial in turn. A progress
 * dialog can stop a run of several invoices. Each invoice runs in its own trapped step, so one
 * that fails does not end the run.
 */
#include "lists/frmstampafatture.h"

#include "diagnostics/trap.h"
#include "documents/document.h"
#include "documents/documentprinting.h"
#include "documents/documentstore.h"
#include "lists/batchprint.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "reports/output.h"
#include "skin/colours.h"
#include "skin/skinablebutton.h"
#include "skin/skinableform.h"
#include "ui/screens.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace lists {

namespace {

constexpr int kChosenSerials = 10;

// Every serial and copy field is a fixed-width line edit with a length cap; the copy field is
// narrowed to 40 after it is made.
QLineEdit* serialField(const QString& name, int maxLength) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setMaxLength(maxLength);
    field->setFixedWidth(90);
    return field;
}

}  // namespace

frmStampaFatture::frmStampaFatture(QWidget* parent)
    : SkinnedScreen(QStringLiteral("frmStampaFatture"), QStringLiteral("Stampa Fatture"), false, parent),
      m_chkAnteprima(new QCheckBox(QStringLiteral("Visualizza Anteprima"))),
      m_txtNumCopie(serialField(QStringLiteral("txtNumCopie"), 2)),
      m_frames(new QStackedLayout),
      m_txtFattura(serialField(QStringLiteral("txtFattura"), 8)),
      m_txtIntInizio(serialField(QStringLiteral("txtIntInizio"), 6)),
      m_txtIntFine(serialField(QStringLiteral("txtIntFine"), 6)),
      m_cmdStampa(new skin::SkinableButton(QStringLiteral("Stampa"))),
      m_cmdChiudi(new skin::SkinableButton(QStringLiteral("Chiudi"))) {
    QPalette labels = palette();
    labels.setColor(QPalette::WindowText, skin::kCaptionColor);

    auto* options = new QVBoxLayout;
    options->addWidget(skin::captionLabel(QStringLiteral("Selezione Stampa")));
    auto* group = new QButtonGroup(this);
    const QStringList captions = {QStringLiteral("Fattura Singola"), QStringLiteral("Intervallo di fatture"),
                                  QStringLiteral("Selezione Multipla")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* option = new QRadioButton(captions[i]);
        option->setObjectName(QStringLiteral("optStampa(%1)").arg(i));
        option->setPalette(labels);
        // The button id equals the option's index, its panel's index in the stack and its
        // BatchMode value, which optStampa_Click and request() rely on.
        group->addButton(option, i);
        options->addWidget(option);
        m_optStampa << option;
    }
    m_optStampa[0]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, &frmStampaFatture::optStampa_Click);
    m_chkAnteprima->setObjectName(QStringLiteral("chkAnteprima"));
    m_chkAnteprima->setPalette(labels);
    options->addSpacing(8);
    options->addWidget(m_chkAnteprima);
    auto* copies = new QHBoxLayout;
    copies->addWidget(skin::captionLabel(QStringLiteral("Copie")));
    m_txtNumCopie->setFixedWidth(40);
    m_txtNumCopie->setText(QStringLiteral("1"));
    copies->addWidget(m_txtNumCopie);
    copies->addStretch(1);
    options->addLayout(copies);
    options->addStretch(1);

    // Panels are added to the stack in index order 0, 1, 2, so each matches the option of the same
    // number.
    const auto frame = [&](int index) {
        auto* panel = new QWidget;
        panel->setObjectName(QStringLiteral("FrameStampa(%1)").arg(index));
        m_frames->addWidget(panel);
        return panel;
    };
    auto* single = new QGridLayout(frame(0));
    single->addWidget(skin::captionLabel(QStringLiteral("Numero Fattura")), 0, 0);
    single->addWidget(m_txtFattura, 0, 1);
    single->setRowStretch(1, 1);
    single->setColumnStretch(2, 1);
    auto* interval = new QGridLayout(frame(1));
    interval->addWidget(skin::captionLabel(QStringLiteral("Fatture dalla")), 0, 0);
    interval->addWidget(m_txtIntInizio, 0, 1);
    interval->addWidget(skin::captionLabel(QStringLiteral("alla")), 1, 0);
    interval->addWidget(m_txtIntFine, 1, 1);
    interval->setRowStretch(2, 1);
    interval->setColumnStretch(2, 1);
    auto* chosen = new QGridLayout(frame(2));
    chosen->addWidget(skin::captionLabel(QStringLiteral("Fatture da stampare")), 0, 0, 1, 2);
    for (int i = 0; i < kChosenSerials; ++i) {
        QLineEdit* field = serialField(QStringLiteral("TxtNumFattura(%1)").arg(i), 8);
        // Ten fields sit in two columns of five under the caption: field 7 goes to row 1 + 7 % 5 =
        // 3, column 7 / 5 = 1.
        chosen->addWidget(field, 1 + i % 5, i / 5);
        m_TxtNumFattura << field;
    }
    chosen->setRowStretch(6, 1);
    chosen->setColumnStretch(2, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(options);
    top->addSpacing(16);
    top->addLayout(m_frames, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdChiudi);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdStampa);
    m_cmdStampa->setObjectName(QStringLiteral("cmdStampa"));
    m_cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    for (auto* b : {m_cmdChiudi, m_cmdStampa}) b->setFixedWidth(110);

    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(16, 14, 16, 12);
    outer->addLayout(top, 1);
    outer->addLayout(buttons);
    connect(m_cmdStampa, &skin::SkinableButton::Click, this, &frmStampaFatture::cmdStampa_Click);
    connect(m_cmdChiudi, &skin::SkinableButton::Click, this, &frmStampaFatture::cmdChiudi_Click);
    resize(520, 300);
}

// Each return to the screen starts again from one copy. The panel in front is the chosen
// option's, so that the fields shown are always the ones "Stampa" reads.
void frmStampaFatture::activated() {
    frame()->LoadSkin(this);
    m_txtNumCopie->setText(QStringLiteral("1"));
    for (int i = 0; i < m_optStampa.size(); ++i)
        if (m_optStampa[i]->isChecked()) return optStampa_Click(i);
}

void frmStampaFatture::optStampa_Click(int index) {
    m_optStampa[index]->setChecked(true);
    m_frames->setCurrentIndex(index);
    // The index must be 0 to 2, the ids the group gives its buttons; each entry is the first field
    // of that panel.
    QLineEdit* first[] = {m_txtFattura, m_txtIntInizio, m_TxtNumFattura[0]};
    first[index]->setFocus(Qt::OtherFocusReason);
}

BatchRequest frmStampaFatture::request() const {
    BatchRequest request;
    for (int i = 0; i < m_optStampa.size(); ++i)
        if (m_optStampa[i]->isChecked()) {
            // The checked option's index is cast straight to BatchMode; with none checked the mode
            // would stay Single.
            request.mode = BatchMode(i);
            break;
        }
    request.copies = m_txtNumCopie->text();
    request.single = m_txtFattura->text();
    request.intervalStart = m_txtIntInizio->text();
    request.intervalEnd = m_txtIntFine->text();
    // All ten chosen fields are passed, blank ones included; planBatch drops those without a
    // positive leading number.
    for (const QLineEdit* field : m_TxtNumFattura) request.multiple << field->text();
    return request;
}

void frmStampaFatture::cmdStampa_Click() {
    const BatchPlan plan = planBatch(request());
    if (!plan.refusal.isEmpty()) {
        platform::dialogs().message(plan.refusal, platform::appState().TitoloApplicazione,
                                    platform::Icon::Information);
        return;
    }
    // This is -1 with the preview box ticked and 0 without; it goes to printDocument, and only 0
    // opens the PDF batch below.
    const int preview = m_chkAnteprima->isChecked() ? -1 : 0;

    // One invoice needs no progress; a run of several can be stopped between two invoices.
    std::unique_ptr<QProgressDialog> progress;
    if (plan.serials.size() > 1) {
        // The range is one step per invoice, from 0 to the count; the value is set to i before
        // invoice i, so the bar shows the invoices already done.
        progress = std::make_unique<QProgressDialog>(QString(), QStringLiteral("Annulla"), 0,
                                                     int(plan.serials.size()), this);
        progress->setObjectName(QStringLiteral("prgStampa"));
        progress->setWindowTitle(QStringLiteral("Stampa Fatture"));
        progress->setWindowModality(Qt::WindowModal);
        // Preview windows and messages opened by the run must not hide it: "Annulla" stays in reach.
        progress->setWindowFlag(Qt::WindowStaysOnTopHint);
        progress->setMinimumDuration(0);
    }

    diagnostics::Trap trap{QStringLiteral("frmStampaFatture.cmdStampa_Click")};
    // One reading of the archive for the whole run; printing writes nothing.
    std::unique_ptr<data::Database> database;
    std::optional<documents::DocumentStore> store;
    // A failing step ends the run here: without the archive or the store no invoice can be loaded.
    if (!trap.step([&] {
            database = documents::openMainDatabase();
            store.emplace(*database);
        }))
        return;
    // Without a printer the whole run goes into one PDF, named once at the end.
    std::optional<reports::OutputBatch> batch;
    if (preview == 0 && !trap.step([&] { batch.emplace(QStringLiteral("Stampa fatture")); })) return;
    for (int i = 0; i < plan.serials.size(); ++i) {
        if (progress) {
            progress->setValue(i);
            progress->setLabelText(
                QStringLiteral("Stampa della fattura %1 di %2...").arg(i + 1).arg(plan.serials.size()));
            // Processing events lets a click on Annulla register; a cancel stops before invoice i,
            // leaving the earlier ones printed.
            QCoreApplication::processEvents();
            if (progress->wasCanceled()) break;
        }
        trap.step([&] {
            const std::optional<int> serial = serialNumber(plan.serials[i]);
            // A serial that is not a whole number is thrown as an error inside this step, so only
            // this invoice is lost and the loop goes on to the next serial.
            if (!serial)
                throw platform::Error(13, QStringLiteral("Il numero di fattura \"%1\" non è valido.")
                                              .arg(plan.serials[i].trimmed()));
            // Copies are read again for every invoice, as the print routine may correct them.
            int copies = plan.copies;
            const std::optional<documents::Document> invoice =
                store->load(documents::invoiceKind(), invoiceNumberOf(*serial));
            // An invoice number the store does not find yields no document and is skipped here.
            if (invoice) documents::printDocument(*invoice, preview, copies, 0);
        });
        if (progress) {
            progress->raise();
            progress->activateWindow();
        }
    }
    // Setting the maximum completes the dialog's range, which with QProgressDialog's default
    // autoClose hides it, after a cancel as well.
    if (progress) progress->setValue(progress->maximum());
    // The PDF batch is finished after a cancel too, so the invoices printed before it still go
    // through finish.
    if (batch) trap.step([&] { batch->finish(); });
}

void frmStampaFatture::cmdChiudi_Click() {
    ui::Screens::close(this);
}

}  // namespace lists
