#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <QQueue>
#include <optional>

namespace testing_support {

// Records every message the program shows and answers from a script; with an empty script a
// question gets the safest answer (No, Cancel). Installs itself for its lifetime.
class ScriptedDialogs final : public platform::Dialogs {
public:
    struct Shown {
        QString text;
        QString title;
        platform::Icon icon;
        platform::Buttons buttons;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    platform::Answer message(const QString& text, const QString& title, platform::Icon icon,
                             platform::Buttons buttons) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    std::optional<QString> openFile(const QString& title, const QString& folder,
                                    const QString& filter) override;
    std::optional<QString> saveFile(const QString& title, const QString& suggestedPath,
                                    const QString& filter) override;
    // Records the printers offered and the proposal; answers as scripted, else cancels.
    std::optional<platform::PrintChoice> choosePrinter(const QStringList& printers,
                                                       const platform::PrintChoice& proposed) override;

    void answer(platform::Answer a) { m_answers.enqueue(a); }
    void answerInput(std::optional<QString> text) { m_inputs.enqueue(std::move(text)); }
    // Answers the next file dialog, open or save.
    void answerFile(std::optional<QString> path) { m_files.enqueue(std::move(path)); }
    void answerPrinter(std::optional<platform::PrintChoice> choice) { m_printers.enqueue(std::move(choice)); }

    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    const Shown& last() const { return m_shown.last(); }
    QStringList prompts() const { return m_prompts; }
    QString lastFilter() const { return m_lastFilter; }
    QString lastSuggestedPath() const { return m_lastSuggestedPath; }
    QStringList printersOffered() const { return m_printersOffered; }
    platform::PrintChoice lastProposal() const { return m_lastProposal; }
    void clear() {
        m_shown.clear();
        m_prompts.clear();
    }

private:
    QList<Shown> m_shown;
    QStringList m_prompts;
    QString m_lastFilter;
    QQueue<platform::Answer> m_answers;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<std::optional<QString>> m_files;
    QString m_lastSuggestedPath;
    QStringList m_printersOffered;
    platform::PrintChoice m_lastProposal;
    QQueue<std::optional<platform::PrintChoice>> m_printers;
};

}  // namespace testing_support
