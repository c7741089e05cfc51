#pragma once
// A run-time error as the original run time raised it: a number and a text.
// Stand-ins throw it where the original raised; callers that passed errors
// over use PassOver.
#include <QString>
#include <exception>
#include <string>

namespace basic {

class RuntimeError : public std::exception {
public:
    RuntimeError(int number, QString description)
        : m_number(number), m_description(std::move(description)),
          m_what(m_description.toStdString()) {}
    int number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_number;
    QString m_description;
    std::string m_what;
};

// Well-known error numbers of the original run time.
namespace Err {
constexpr int Overflow = 6;
constexpr int TypeMismatch = 13;
constexpr int InvalidUseOfNull = 94;
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int PermissionDenied = 70;
constexpr int DialogCancelled = 32755;
} // namespace Err

// Runs one step; a run-time error it raises is passed over. Returns false
// when the step failed.
template <class Step>
bool PassOver(Step&& step)
{
    try {
        step();
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

} // namespace basic
