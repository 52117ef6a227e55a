#pragma once

#include "ui/picklist.h"

#include <QList>
#include <QQueue>

namespace testing_support {

// Answers the pick-list dialog from a script (nothing chosen when the script is empty) and records
// what was asked. Installs itself for its lifetime.
class ScriptedPickList final : public ui::PickList {
public:
    ScriptedPickList() { ui::setPickList(this); }
    ~ScriptedPickList() override { ui::setPickList(nullptr); }

    ui::PickResult choose(const ui::PickRequest& request) override {
        asked.append(request);
        return m_answers.isEmpty() ? ui::PickResult{} : m_answers.dequeue();
    }
    void answer(const QVariant& code, const QString& text = {}) { m_answers.enqueue({code, text}); }

    QList<ui::PickRequest> asked;

private:
    QQueue<ui::PickResult> m_answers;
};

}  // namespace testing_support
