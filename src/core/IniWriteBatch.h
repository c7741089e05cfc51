#pragma once
// Profile writes gathered while an IniWriteBatch lives (start-up, exit, the
// OK of a settings window): each changed file is written once when it ends,
// and a file that cannot be written then is told as WriteIni tells it.
#include <memory>

namespace platform::profile {
class WriteBatch;
}

namespace ArkiFunz {

class IniWriteBatch {
public:
    IniWriteBatch();
    ~IniWriteBatch();
    IniWriteBatch(const IniWriteBatch&) = delete;
    IniWriteBatch& operator=(const IniWriteBatch&) = delete;

private:
    std::unique_ptr<platform::profile::WriteBatch> m_batch;
};

} // namespace ArkiFunz
