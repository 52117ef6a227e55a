#include "ui/qtdialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace ui {

QtDialogs::QtDialogs(QWidget* parent) : m_parent(parent) {}

platform::Answer QtDialogs::message(const QString& text, const QString& title, platform::Icon icon,
                                    platform::Buttons buttons) {
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(text);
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
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::openFile(const QString& title, const QString& folder,
                                           const QString& filter) {
    if (!filter.isEmpty()) m_lastFilter = filter;
    const QString path = QFileDialog::getOpenFileName(m_parent, title, folder, m_lastFilter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace ui
