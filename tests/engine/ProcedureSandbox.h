/*
 * Provides the fixture for tests of whole procedures: the constructor fills a temporary directory
 * with real files, registers the payload's DLL as loadable in the fake platform and makes the
 * payload the working directory. Tests pass platform and log to the code they run, then look at
 * the folders and the recorded lines.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "FakePlatform.h"
#include "RecordingLogger.h"
#include "TempDir.h"
#include "TreeSnapshot.h"
#include "WorkingDirectory.h"
#include "base/BuildInfo.h"
#include "procedures/Procedures.h"

namespace fs = std::filesystem;
using Lines = std::vector<RecordingLogger::Line>;

// A game installation, its documents directory, a payload and, beside them, a
// stand-in for the user's home folder that nothing may change; all real.
class ProcedureSandbox : public ::testing::Test
{
protected:
    ProcedureSandbox()
        : root(fs::canonical(temp.path())), game(root / "game"), docs(root / "docs"), payload(root / "payload"),
          home(root / "home"), cwd(MakePayload(payload))
    {
        WriteFile(game / "Game" / "Bin" / "TS4_x64.exe", "MZ");
        fs::create_directories(docs / "Mods");
        WriteFile(docs / "Options.ini", "[options]\nforcedx9 = 1\n");
        platform.modules[payload / "d3d11.dll"] = {};
        WriteFile(home / "secret.txt", "private");
        WriteFile(home / "Settings.ini", "home settings");
        WriteFile(home / "Documents" / "notes.txt", "notes");
    }

    // Static, as it runs while members are still being initialised. It returns its argument so
    // that cwd's initialiser can create the payload before entering it.
    static const fs::path& MakePayload(const fs::path& payload)
    {
        WriteFile(payload / "d3d11.dll", "MZ mod");
        WriteFile(payload / "d3d11.pdb", "symbols");
        WriteFile(payload / "KLEM" / "Settings.ini", "payload settings");
        WriteFile(payload / "KLEM Mod" / "klem.package", "package");
        return payload;
    }

    std::string BuiltOn() const { return std::string("Using KLEM Install Library, built on ") + engine::EngineBuildDate; }

    // The order of these members matters: temp must exist before canonical resolves its path, and
    // cwd comes last because it needs payload.
    TempDir temp;
    FakePlatform platform;
    RecordingLogger log;
    const fs::path root, game, docs, payload, home;
    WorkingDirectory cwd;
};

// Looks for one equal line anywhere, regardless of order or repeats.
inline bool Contains(const Lines& lines, const RecordingLogger::Line& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
