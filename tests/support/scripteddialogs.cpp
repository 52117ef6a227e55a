/*
 * Installs itself as the platform dialogs for its lifetime. Each call records what was asked and
 * then takes the next answer from its own queue, with no script giving a "nothing chosen" result.
 * Open and save dialogs share one queue.
 */
#include "support/scripteddialogs.h"

namespace testing_support {

ScriptedDialogs::ScriptedDialogs() {
    platform::setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    platform::setDialogs(nullptr);
}

platform::Answer ScriptedDialogs::message(const QString& text, const QString& title, platform::Icon icon,
                                          platform::Buttons buttons) {
    m_shown.append({text, title, icon, buttons});
    // A scripted answer wins whatever the buttons are. Without one, an Ok box answers Ok and every
    // question answers No or Cancel.
    if (!m_answers.isEmpty()) return m_answers.dequeue();
    switch (buttons) {
        case platform::Buttons::Ok:
            return platform::Answer::Ok;
        case platform::Buttons::OkCancel:
            return platform::Answer::Cancel;
        case platform::Buttons::YesNo:
            return platform::Answer::No;
        case platform::Buttons::YesNoCancel:
            return platform::Answer::Cancel;
    }
    // This line is reached only for a Buttons value that none of the cases covers.
    return platform::Answer::Cancel;
}

std::optional<QString> ScriptedDialogs::input(const QString& prompt, const QString&, const QString&) {
    m_prompts.append(prompt);
    // An empty queue and a queued nullopt both behave as a dismissed dialog.
    return m_inputs.isEmpty() ? std::nullopt : m_inputs.dequeue();
}

std::optional<QString> ScriptedDialogs::openFile(const QString&, const QString&, const QString& filter) {
    m_lastFilter = filter;
    // openFile and saveFile pop from the same m_files queue, so answers are used in call order
    // whichever dialog asks.
    return m_files.isEmpty() ? std::nullopt : m_files.dequeue();
}

std::optional<QString> ScriptedDialogs::saveFile(const QString&, const QString& suggestedPath,
                                                 const QString& filter) {
    m_lastFilter = filter;
    m_lastSuggestedPath = suggestedPath;
    return m_files.isEmpty() ? std::nullopt : m_files.dequeue();
}

std::optional<platform::PrintChoice> ScriptedDialogs::choosePrinter(const QStringList& printers,
                                                                    const platform::PrintChoice& proposed) {
    m_printersOffered = printers;
    m_lastProposal = proposed;
    return m_printers.isEmpty() ? std::nullopt : m_printers.dequeue();
}

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    for (const Shown& s : m_shown) out << s.text;
    return out;
}

}  // namespace testing_support
