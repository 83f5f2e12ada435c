/*
 * Forwards file-system and platform calls to a wrapped object, changing one thing: the folders a
 * call works in. A call made without folders lands in the base class's overload, which asks the
 * virtual Folders() and so gets this run's value; the overload that takes folders then hands them
 * on to the wrapped system with the other arguments. Results and exceptions come back unchanged,
 * since nothing is caught or cached here. The template holds the forwarding both classes share,
 * and the platform class adds the registry, user, path and Wine calls.
 */
#pragma once

#include "platform/Platform.h"
#include "platform/RunFolders.h"

// The file system, or the platform, of one run: the one it was made from,
// every operation passed on to it (so a test platform's answers stay its
// own), with the run's folders (RunFolders) for the operations that work
// below the chosen folders. A procedure hands it down its walks in place of
// the platform it was handed; a thread that works for the run makes its own
// from Folders().ForThread. Neither outlives what it was made from.
namespace engine::platform
{
namespace run_binding
{
// What a file system and a platform of a run do alike: System is
// FileSystem or Platform.
template <typename System> class OfRun : public System
{
public:
    // Both arguments are kept by reference, so neither may be a temporary. ForThread returns by
    // value: its result has to be stored in a named RunFolders first, because one written directly
    // in this call would be gone at the end of the statement.
    OfRun(const System& system, const RunFolders& folders) : m_system(system), m_folders(folders) {}

    // The value is const, yet its table of open folders changes through it, so const calls on this
    // object are still work for one thread at a time.
    const RunFolders& Folders() const override { return m_folders; }

    // The operations without the run's folders, which pass Folders().
    using System::CopyToNewFile;
    using System::CopyToNewFileAndRename;
    using System::CreateFolders;
    using System::FolderEntries;
    using System::FolderListing;
    using System::KindOf;
    using System::LinkText;
    using System::RemoveFile;
    using System::RenameOver;
    using System::RenameToFreeName;
    using System::SwapInFolder;
    using System::WriteNewFile;

    // Takes no folders, so the path goes on as it is and the run plays no part in the answer.
    bool IsLink(const std::filesystem::path& path) const override { return m_system.IsLink(path); }
    bool Exists(const std::filesystem::path& path) const override { return m_system.Exists(path); }
    // Passes the run it was given, not m_folders. With a wrapper for folders B around a wrapper
    // for folders A, RemoveFile(path) on the outer one picks B, and B travels through the inner
    // one untouched. Dropping the argument here would let the inner object pick A instead. The
    // same holds for each override below that takes a run.
    bool RemoveFile(const RunFolders& run, const std::filesystem::path& path) const override
    {
        return m_system.RemoveFile(run, path);
    }
    std::vector<std::filesystem::path> FolderEntries(const RunFolders& run,
                                                     const std::filesystem::path& path) const override
    {
        return m_system.FolderEntries(run, path);
    }
    std::vector<FolderEntry> FolderListing(const RunFolders& run, const std::filesystem::path& path) const override
    {
        return m_system.FolderListing(run, path);
    }
    bool CreateFolders(const RunFolders& run, const std::filesystem::path& path) const override
    {
        return m_system.CreateFolders(run, path);
    }
    EntryKind KindOf(const RunFolders& run, const std::filesystem::path& path) const override
    {
        return m_system.KindOf(run, path);
    }
    std::optional<std::string> LinkText(const RunFolders& run, const std::filesystem::path& path) const override
    {
        return m_system.LinkText(run, path);
    }
    std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::uintmax_t maxBytes) const override
    {
        return m_system.ReadSmallFile(path, maxBytes);
    }
    // The override declares no default for flush, so a call on this type that names the run must
    // also say whether to flush.
    void CopyToNewFile(const RunFolders& run, const std::filesystem::path& source,
                       const std::filesystem::path& newFile, bool flush) const override
    {
        m_system.CopyToNewFile(run, source, newFile, flush);
    }
    // An empty permissions value is passed on as empty; what it means is left to the wrapped
    // system.
    void WriteNewFile(const RunFolders& run, const std::filesystem::path& newFile, const std::string& bytes,
                      std::optional<std::filesystem::perms> permissions) const override
    {
        m_system.WriteNewFile(run, newFile, bytes, permissions);
    }
    void RenameOver(const RunFolders& run, const std::filesystem::path& from, const std::filesystem::path& to,
                    bool flush) const override
    {
        m_system.RenameOver(run, from, to, flush);
    }
    // Forwarded as one operation rather than built from CopyToNewFile and RenameOver, so that a
    // system that can do both steps through one open file still does.
    void CopyToNewFileAndRename(const RunFolders& run, const std::filesystem::path& source,
                                const std::filesystem::path& newFile,
                                const std::filesystem::path& destination) const override
    {
        m_system.CopyToNewFileAndRename(run, source, newFile, destination);
    }
    void RenameToFreeName(const RunFolders& run, const std::filesystem::path& from,
                          const std::filesystem::path& to) const override
    {
        m_system.RenameToFreeName(run, from, to);
    }
    // The optional result is returned as it came, so an empty one means whatever the wrapped
    // system means by it.
    std::optional<std::filesystem::path> SwapInFolder(const RunFolders& run, const std::filesystem::path& staged,
                                                      const std::filesystem::path& destination,
                                                      const std::filesystem::path& aside) const override
    {
        return m_system.SwapInFolder(run, staged, destination, aside);
    }
    std::optional<ProductVersion> ReadProductVersion(const std::filesystem::path& path) const override
    {
        return m_system.ReadProductVersion(path);
    }
    bool IsWritableFile(const std::filesystem::path& path) const override { return m_system.IsWritableFile(path); }

protected:
    // Typed as System, which lets PlatformOfRun reach the calls that Platform has beyond the
    // shared ones.
    const System& m_system;

private:
    // The RunFolders object must not be moved from while this refers to it: a move takes its table
    // of open folders away, and OpenFolders() would then dereference a null pointer.
    const RunFolders& m_folders;
};
} // namespace run_binding

class FileSystemOfRun final : public run_binding::OfRun<FileSystem>
{
public:
    using OfRun::OfRun;
};

// A virtual function added to Platform needs an override here too. If it is pure, this class no
// longer compiles where it is created; if it has a body, that body would silently answer in place
// of the wrapped platform's.
class PlatformOfRun final : public run_binding::OfRun<Platform>
{
public:
    using OfRun::OfRun;
    using Platform::QueryMachineRegistryValue;

    // Declaring this override hides the base's other overloads of the name, which is why the
    // using-declaration above brings them back.
    std::optional<std::vector<std::uint8_t>> QueryMachineRegistryValue(const std::wstring& subKey,
                                                                       const std::wstring& valueName,
                                                                       std::size_t bufferBytes,
                                                                       RegistryView view) const override
    {
        return m_system.QueryMachineRegistryValue(subKey, valueName, bufferBytes, view);
    }
    std::vector<std::filesystem::path> SteamFolders() const override { return m_system.SteamFolders(); }
    std::uint32_t LogicalDriveMask() const override { return m_system.LogicalDriveMask(); }
    std::optional<std::filesystem::path> DocumentsFolder() const override { return m_system.DocumentsFolder(); }
    std::optional<UserAccount> ProcessUser() const override { return m_system.ProcessUser(); }
    std::optional<UserAccount> DesktopUser() const override { return m_system.DesktopUser(); }
    std::optional<std::filesystem::path> DesktopUserDocumentsFolder() const override
    {
        return m_system.DesktopUserDocumentsFolder();
    }
    std::optional<std::wstring> SystemDefaultLocaleName() const override { return m_system.SystemDefaultLocaleName(); }
    std::optional<std::filesystem::path> SystemDirectory() const override { return m_system.SystemDirectory(); }
    ModuleLoad LoadModule(const std::filesystem::path& path) const override { return m_system.LoadModule(path); }
    // This and WindowsPath ask the same wrapped platform, so a path converted one way and back is
    // handled by one set of rules.
    std::filesystem::path HostPath(const std::filesystem::path& windowsPath) const override
    {
        return m_system.HostPath(windowsPath);
    }
    std::filesystem::path WindowsPath(const std::filesystem::path& hostPath) const override
    {
        return m_system.WindowsPath(hostPath);
    }
    bool IsProgramRunning(const std::vector<std::filesystem::path>& programFiles) const override
    {
        return m_system.IsProgramRunning(programFiles);
    }
    std::optional<WineDllOverride> ReadWineDllOverride(const std::string& program,
                                                       const std::string& dll) const override
    {
        return m_system.ReadWineDllOverride(program, dll);
    }
    void SetWineDllOverride(const std::string& program, const std::string& dll,
                            const std::string& text) const override
    {
        m_system.SetWineDllOverride(program, dll, text);
    }
    void RemoveWineDllOverride(const std::string& program, const std::string& dll,
                               bool removeEmptyKey) const override
    {
        m_system.RemoveWineDllOverride(program, dll, removeEmptyKey);
    }
    bool IsWineServerRunning() const override { return m_system.IsWineServerRunning(); }
    // The caller owns the new platform, which is handed over as the wrapped one made it. It is not
    // put into a PlatformOfRun here, so a caller that wants it tied to this run's folders has to
    // wrap it and keep it alive beside the wrapper.
    std::unique_ptr<Platform> ForWinePrefix(const std::filesystem::path& prefixFolder) const override
    {
        return m_system.ForWinePrefix(prefixFolder);
    }
};

} // namespace engine::platform
