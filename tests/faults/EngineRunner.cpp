// Runs one procedure of the engine on the native platform, the way the wizard
// calls it, with the payload in the working directory, and prints the log as
// "level: text" lines. The fault-injection tests kill or starve this process.
#include <filesystem>
#include <iostream>
#include <string>

#include "base/InstallLogger.h"
#include "platform/Platform.h"
#include "procedures/Procedures.h"

using namespace engine;

namespace
{
class PrintingLogger : public InstallLogger
{
public:
    void LogInfo(const std::string& message) override { std::cout << "info: " << message << '\n'; }
    void LogWarning(const std::string& message) override { std::cout << "warning: " << message << '\n'; }
    void LogError(const std::string& message) override { std::cout << "error: " << message << '\n'; }
    void LogSimulation(const std::string& message) override { std::cout << "simulate: " << message << '\n'; }
};
} // namespace

int main(int argc, char** argv)
{
    const std::string procedure = argc == 4 ? argv[1] : "";
    if (procedure != "install" && procedure != "uninstall")
    {
        std::cerr << "usage: " << argv[0] << " install|uninstall GAME_DIRECTORY DOCUMENTS_DIRECTORY\n";
        return 2;
    }
    PrintingLogger logger;
    const auto system = platform::CreateNativePlatform();
    const std::filesystem::path payload = std::filesystem::current_path();
    if (procedure == "install")
        InstallMod(*system, {argv[2], argv[3], payload, InstallFlags::ModifyConfiguration}, logger);
    else
        UninstallMod(*system, {argv[2], argv[3], payload, InstallFlags::None}, logger);
    return 0;
}
