/*
 * Implements platform::Dialogs with modal Qt dialogs owned by m_parent, a QPointer that turns null
 * if that widget is destroyed. message maps the platform icons and button sets onto a QMessageBox
 * and maps its result back to an Answer. input, openFile, saveFile and choosePrinter return
 * nullopt when the user cancels. openFile keeps the last non-empty filter between calls; saveFile
 * uses only the filter it is given.
 */
#include "ui/qtdialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace ui {

QtDialogs::QtDialogs(QWidget* parent) : m_parent(parent) {}

platform::Answer QtDialogs::message(const QString& text, const QString& title, platform::Icon icon,
                                    platform::Buttons buttons) {
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(text);
    // Each platform icon has a matching QMessageBox icon; None shows no icon.
    switch (icon) {
        case platform::Icon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case platform::Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case platform::Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case platform::Icon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case platform::Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    switch (buttons) {
        case platform::Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case platform::Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case platform::Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case platform::Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    // Yes, No and Ok map to their own answers; any other result comes back as Cancel.
    switch (box.exec()) {
        case QMessageBox::Yes:
            return platform::Answer::Yes;
        case QMessageBox::No:
            return platform::Answer::No;
        case QMessageBox::Ok:
            return platform::Answer::Ok;
        default:
            return platform::Answer::Cancel;
    }
}

std::optional<QString> QtDialogs::input(const QString& prompt, const QString& title,
                                        const QString& defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    // ok is false only when the dialog is cancelled. An accepted empty text is returned as an
    // empty string, not as nullopt.
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::openFile(const QString& title, const QString& folder,
                                           const QString& filter) {
    // An empty filter reuses the previous one, so later callers may leave it out.
    if (!filter.isEmpty()) m_lastFilter = filter;
    const QString path = QFileDialog::getOpenFileName(m_parent, title, folder, m_lastFilter);
    // Qt returns an empty path when the user cancels, and this becomes nullopt.
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtDialogs::saveFile(const QString& title, const QString& suggestedPath,
                                           const QString& filter) {
    const QString path = QFileDialog::getSaveFileName(m_parent, title, suggestedPath, filter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<platform::PrintChoice> QtDialogs::choosePrinter(const QStringList& printers,
                                                              const platform::PrintChoice& proposed) {
    QDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("dlgStampante"));
    dialog.setWindowTitle(QStringLiteral("Stampa"));
    auto* printer = new QComboBox(&dialog);
    printer->setObjectName(QStringLiteral("cboStampante"));
    printer->addItems(printers);
    // indexOf gives -1 for a printer that is not in the list, and max turns that into the first
    // entry.
    printer->setCurrentIndex(std::max(0, int(printers.indexOf(proposed.printer))));
    auto* copies = new QSpinBox(&dialog);
    copies->setObjectName(QStringLiteral("txtCopie"));
    copies->setRange(1, 999);
    // Keeps the proposal inside the spin box's range of 1 to 999; a proposed 0 shows as 1.
    copies->setValue(std::max(1, proposed.copies));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Stampa"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The combo box, spin box and buttons are children of the dialog, so they are destroyed with
    // it when the function returns.
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(QStringLiteral("Stampante:"), printer);
    layout->addRow(QStringLiteral("Copie:"), copies);
    layout->addRow(buttons);
    // currentIndex is -1 only when the list is empty, so an empty printer list yields nullopt even
    // if Stampa is pressed.
    if (dialog.exec() != QDialog::Accepted || printer->currentIndex() < 0) return std::nullopt;
    return platform::PrintChoice{printer->currentText(), copies->value()};
}

}  // namespace ui
