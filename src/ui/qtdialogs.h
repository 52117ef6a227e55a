#pragma once

#include "platform/dialogs.h"

#include <QPointer>

class QWidget;

namespace ui {

// The dialogs service of the running program: Qt's message box, input box and file dialogs, in
// Italian, modal over the main window. The file dialog keeps its last filter and folder between
// callers, as one shared dialog of the main window does.
class QtDialogs final : public platform::Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr);

    platform::Answer message(const QString& text, const QString& title, platform::Icon icon,
                             platform::Buttons buttons) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    std::optional<QString> openFile(const QString& title, const QString& folder,
                                    const QString& filter) override;
    std::optional<QString> saveFile(const QString& title, const QString& suggestedPath,
                                    const QString& filter) override;
    // A small dialog with the printers in a list and the copies; "Stampa" and "Annulla".
    std::optional<platform::PrintChoice> choosePrinter(const QStringList& printers,
                                                       const platform::PrintChoice& proposed) override;

private:
    QPointer<QWidget> m_parent;
    QString m_lastFilter;
};

}  // namespace ui
