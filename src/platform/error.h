#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// A failure that carries the number and description the standard error box shows.
class Error : public std::runtime_error {
public:
    Error(int number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description) {}

    int number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

}  // namespace platform
