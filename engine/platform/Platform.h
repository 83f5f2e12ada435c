#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The operating-system services the engine needs, and nothing more. Windows
// answers them from its own API; elsewhere they are answered from the Wine or
// Proton prefix the game runs in. The engine is handed the platform it asks
// (a run's, for the run's Wine prefix; tests hand their own): no function
// reaches for one of the process's.
//
// The rule for the engine: a question about a path on the disk (does it exist,
// is it a link, what kind of entry is it), reading a file that arrives from
// outside, and every removal or write go through this seam, because the
// standard library answers them wrongly on one system or the other (it sees no
// junctions on Windows, it blocks on a pipe, it writes through links); so do
// listing and creating the folders that are removed or written in, and every
// rename, and where a whole path leads (SameEntry, ResolvedPath, ...). Path
// arithmetic alone uses std::filesystem directly; folders, the payload's
// included, are walked through FolderListing, which tells each entry's kind
// without asking it.
namespace engine::platform
{

class RunFolders; // RunFolders.h

// The Direct3D values the installer's check asks for: the hardware driver
// (D3D_DRIVER_TYPE_HARDWARE) at feature level 11.0 (D3D_FEATURE_LEVEL_11_0),
// with the SDK version of the Direct3D 11 headers.
inline constexpr int D3DDriverTypeHardware = 1;
inline constexpr unsigned int D3DFeatureLevel11_0 = 0xb000;
inline constexpr unsigned int D3D11SdkVersion = 7;

// The arguments of a D3D11CreateDevice call, in parameter order.
struct D3D11DeviceRequest
{
    int driverType = 0;
    unsigned int creationFlags = 0;
    std::vector<unsigned int> featureLevels;
    unsigned int sdkVersion = 0;
};

// A loaded dynamic library; destroying it unloads the library.
class LoadedModule
{
public:
    virtual ~LoadedModule() = default;

    // Whether the library exports the named entry point.
    virtual bool HasExport(const char* name) const = 0;

    // Calls the library's D3D11CreateDevice export with request, asking for the
    // device only, and releases any device handed back. Returns the HRESULT.
    virtual std::int32_t CallD3D11CreateDevice(const D3D11DeviceRequest& request) const = 0;
};

struct ModuleLoad
{
    std::unique_ptr<LoadedModule> module; // null when loading failed
    std::uint32_t errorCode = 0;          // the system's error code for that failure
};

// What a directory entry is, seen without following it.
enum class EntryKind
{
    Missing,
    File,
    Directory,
    Link,  // a symbolic link; on Windows a reparse point that names another place
           // (symbolic link, junction, mount point): see EntryAttributes.h
    Other, // a device, a socket, a pipe, or an entry whose status cannot be read
};

// One entry of a folder's listing: its name and what it is, seen without
// following it.
struct FolderEntry
{
    std::filesystem::path name;
    EntryKind kind = EntryKind::Other;
};

// The product a file's version resource names, UTF-8.
struct ProductVersion
{
    std::string productName;
    std::string version; // ProductVersion, else FileVersion; empty when it gives neither
};

// A user account: its security identifier, which tells accounts apart, and
// the name it is shown by ("COMPUTER\\user"), both UTF-8.
struct UserAccount
{
    std::string sid;
    std::string name;
};

// Which view of HKEY_LOCAL_MACHINE\SOFTWARE a registry query reads: the 64-bit
// program's own, or the one 32-bit programs read and write (KEY_WOW64_32KEY;
// Software\Wow6432Node in a Wine prefix's system.reg).
enum class RegistryView
{
    Native,
    Wow32,
};

// One DLL's entry among Wine's load-order settings for one program, the value
// <dll> of HKEY_CURRENT_USER\Software\Wine\AppDefaults\<program>\DllOverrides.
struct WineDllOverride
{
    enum class Value
    {
        Missing,
        Text,    // a string value: its text is in text
        NotText, // a value of another type, which Wine does not take as a load order
    };
    bool keyExists = false; // the program's DllOverrides key is there
    Value value = Value::Missing;
    std::string text; // UTF-8
};

// HKEY_CURRENT_USER's key of Wine's settings for program, and the key of its
// DLL load orders below it; for an empty program, the global key of the load
// orders, Software\Wine\DllOverrides, which Wine reads after a program's.
std::u16string WineAppDefaultsKey(const std::string& program);
std::u16string WineDllOverridesKey(const std::string& program);

// The file-system operations, with one definition for each system
// (PosixFiles.cpp, WindowsFiles.cpp, and the *ProductVersion.cpp and
// *FileAccess.cpp files) that every platform object shares, test platforms
// included, so that tests work on real trees. They need nothing else of the
// system, so an object of this class alone works on its files before any
// platform is made: off Windows the Wine prefix a platform answers from is
// chosen by reading Steam's files. The engine otherwise reaches them through
// the platform it is handed, whose answers tests replace.
// Below a chosen folder of the run they work for they never follow a link and
// never name a path again after a check: see RunFolders.
//
// The operations that work below the chosen folders take the run's folders
// (RunFolders.h) as their first parameter, and a platform that replaces one
// overrides that form. Each has a twin without it, for the engine's calls,
// that passes Folders(): a file system of its own works in no run's folders,
// the file system of a run (PlatformOfRun.h) in that run's.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // The folders the operations without a RunFolders work in.
    virtual const RunFolders& Folders() const;

    // Whether path is itself a symbolic link or junction, without following it.
    virtual bool IsLink(const std::filesystem::path& path) const;

    // Whether something exists at path, following links. On Windows path may name
    // an NTFS stream of a file ("file:stream"). Raises the filesystem library's
    // error when the query fails for a reason other than absence.
    virtual bool Exists(const std::filesystem::path& path) const;

    // Removes the file (or stream, or link, or empty folder) at path; false
    // when nothing was there. Raises FileInUseError as RenameOver does, the
    // filesystem library's error when the system refuses otherwise.
    bool RemoveFile(const std::filesystem::path& path) const { return RemoveFile(Folders(), path); }
    virtual bool RemoveFile(const RunFolders& run, const std::filesystem::path& path) const;

    // The names of the entries of the folder at path. Raises the filesystem
    // library's error when the folder cannot be listed.
    std::vector<std::filesystem::path> FolderEntries(const std::filesystem::path& path) const
    {
        return FolderEntries(Folders(), path);
    }
    virtual std::vector<std::filesystem::path> FolderEntries(const RunFolders& run,
                                                             const std::filesystem::path& path) const;

    // The entries of the folder at path with their kinds, as the system's
    // listing gives them (an entry is asked about on its own only where the
    // listing cannot say what it is), so a walk of a folder tree costs one
    // listing a folder. Raises as FolderEntries does.
    std::vector<FolderEntry> FolderListing(const std::filesystem::path& path) const
    {
        return FolderListing(Folders(), path);
    }
    virtual std::vector<FolderEntry> FolderListing(const RunFolders& run, const std::filesystem::path& path) const;

    // Creates the folder at path and the folders above it that are missing;
    // false when all of them were there. Raises the filesystem library's
    // error when the system refuses.
    bool CreateFolders(const std::filesystem::path& path) const { return CreateFolders(Folders(), path); }
    virtual bool CreateFolders(const RunFolders& run, const std::filesystem::path& path) const;

    // What is at path itself, without following a link there. A status that
    // cannot be read counts as Other.
    EntryKind KindOf(const std::filesystem::path& path) const { return KindOf(Folders(), path); }
    virtual EntryKind KindOf(const RunFolders& run, const std::filesystem::path& path) const;

    // Where path leads, asked of the whole path as the system resolves it
    // (links followed, "." and ".." taken), not below the chosen folders:
    // for comparing folders that come from outside, never for a path that is
    // then worked on.
    //
    // Whether one and other are the same file or folder; empty when either
    // cannot be reached.
    std::optional<bool> SameEntry(const std::filesystem::path& one, const std::filesystem::path& other) const;
    // Whether two paths name one folder, however they are spelled (links,
    // "..", a final separator); compared as written when either cannot be
    // reached.
    bool IsSameFolder(const std::filesystem::path& one, const std::filesystem::path& other) const;
    // The path with every link followed, as far as it exists (the rest
    // appended as written); empty when it cannot be read.
    std::optional<std::filesystem::path> ResolvedPath(const std::filesystem::path& path) const;
    // Whether path leads to a folder, through links. Raises the filesystem
    // library's error when the status cannot be read for a reason other than
    // absence.
    bool LeadsToFolder(const std::filesystem::path& path) const;

    // What the link at path names, told apart from any other link's: the
    // text written in a symbolic link (POSIX); on Windows the path the link
    // finally leads to. Empty when path is no link or that cannot be read.
    std::optional<std::string> LinkText(const std::filesystem::path& path) const { return LinkText(Folders(), path); }
    virtual std::optional<std::string> LinkText(const RunFolders& run, const std::filesystem::path& path) const;

    // The whole content of what path leads to when that is a regular file of at
    // most maxBytes; empty for anything else (missing, unreadable, a folder, a
    // pipe or a device, which are never waited on, or a larger file).
    virtual std::optional<std::string> ReadSmallFile(const std::filesystem::path& path,
                                                     std::uintmax_t maxBytes) const;

    // Files are never written in place: a new file is written whole under a
    // name of its own and then renamed over the destination, so a destination
    // holds its old content or its new one, never a part.

    // Copies what source leads to into newFile, a name of the engine's own (a
    // file or link left there is removed first, never written through). With
    // flush, the data is on the disk before the call returns. Raises the
    // filesystem library's error naming the path that failed (source for a
    // read, newFile for a write); newFile may then be left behind, for the
    // caller to remove.
    void CopyToNewFile(const std::filesystem::path& source, const std::filesystem::path& newFile, bool flush) const
    {
        CopyToNewFile(Folders(), source, newFile, flush);
    }
    virtual void CopyToNewFile(const RunFolders& run, const std::filesystem::path& source,
                               const std::filesystem::path& newFile, bool flush) const;

    // Writes bytes into newFile, taken as CopyToNewFile takes it, with
    // permissions when given (on Windows only whether the file is read-only),
    // and flushes it. Raises as CopyToNewFile does.
    void WriteNewFile(const std::filesystem::path& newFile, const std::string& bytes,
                      std::optional<std::filesystem::perms> permissions = std::nullopt) const
    {
        WriteNewFile(Folders(), newFile, bytes, permissions);
    }
    virtual void WriteNewFile(const RunFolders& run, const std::filesystem::path& newFile, const std::string& bytes,
                              std::optional<std::filesystem::perms> permissions) const;

    // Renames from to to, replacing the file there; with flush, the new name is
    // on the disk before the call returns. Raises FileInUseError when the
    // system still refuses because another program holds one of the files
    // once the run's wait (InUseRetry) is spent, the filesystem library's error
    // for any other refusal.
    void RenameOver(const std::filesystem::path& from, const std::filesystem::path& to, bool flush) const
    {
        RenameOver(Folders(), from, to, flush);
    }
    virtual void RenameOver(const RunFolders& run, const std::filesystem::path& from, const std::filesystem::path& to,
                            bool flush) const;

    // CopyToNewFile then RenameOver, neither flushed: the copy for a
    // destination where nothing is. On Windows the file is written and renamed
    // through one handle, which saves the system a second open of it for
    // every file of a payload. Raises as the two do; newFile may be left
    // behind, for the caller to remove.
    void CopyToNewFileAndRename(const std::filesystem::path& source, const std::filesystem::path& newFile,
                                const std::filesystem::path& destination) const
    {
        CopyToNewFileAndRename(Folders(), source, newFile, destination);
    }
    virtual void CopyToNewFileAndRename(const RunFolders& run, const std::filesystem::path& source,
                                        const std::filesystem::path& newFile,
                                        const std::filesystem::path& destination) const;

    // Renames the file or folder from to to, where nothing may be: raises
    // the filesystem library's error when something is there (nothing is
    // replaced), FileInUseError as RenameOver does.
    void RenameToFreeName(const std::filesystem::path& from, const std::filesystem::path& to) const
    {
        RenameToFreeName(Folders(), from, to);
    }
    virtual void RenameToFreeName(const RunFolders& run, const std::filesystem::path& from,
                                  const std::filesystem::path& to) const;

    // Gives the folder staged, built whole under a name of the engine's own,
    // the name destination. Whatever is at destination (the folder it
    // replaces, or a link or file put there) is exchanged with staged in one
    // step where the system can (renameat2's RENAME_EXCHANGE), and then has
    // staged's name; elsewhere (Windows, and file systems without the
    // exchange) it is renamed to aside first and staged renamed after it, so
    // that a process stopped in between leaves both whole under those names.
    // Returns the name what was replaced has now, empty when nothing was at
    // destination. Raises FileInUseError as RenameOver does, the filesystem
    // library's error for any other refusal (aside taken, for one).
    std::optional<std::filesystem::path> SwapInFolder(const std::filesystem::path& staged,
                                                      const std::filesystem::path& destination,
                                                      const std::filesystem::path& aside) const
    {
        return SwapInFolder(Folders(), staged, destination, aside);
    }
    virtual std::optional<std::filesystem::path> SwapInFolder(const RunFolders& run,
                                                              const std::filesystem::path& staged,
                                                              const std::filesystem::path& destination,
                                                              const std::filesystem::path& aside) const;

    // The product that the version resource (VS_VERSION_INFO) of the file at
    // path names (the string table of the first translation the resource lists
    // that has a ProductName); empty for a file without one (off Windows, also for a file
    // that is not a 64-bit x86 DLL, the only kind read there).
    virtual std::optional<ProductVersion> ReadProductVersion(const std::filesystem::path& path) const;

    // Whether the file at path may be opened for writing: false for a file
    // marked read-only (on Windows its read-only attribute, elsewhere no write
    // permission for anyone, which not even an administrator's process
    // overrides) or one this process may not write.
    virtual bool IsWritableFile(const std::filesystem::path& path) const;
};

class Platform : public FileSystem
{
public:
    // The data of a string value under HKEY_LOCAL_MACHINE in view, read as a
    // query into a zero-filled buffer of bufferBytes would read it. Empty when the
    // key cannot be opened, the value is missing, or its data is longer than the
    // buffer.
    virtual std::optional<std::vector<std::uint8_t>> QueryMachineRegistryValue(const std::wstring& subKey,
                                                                               const std::wstring& valueName,
                                                                               std::size_t bufferBytes,
                                                                               RegistryView view) const = 0;

    // The same in the native view.
    std::optional<std::vector<std::uint8_t>> QueryMachineRegistryValue(const std::wstring& subKey,
                                                                       const std::wstring& valueName,
                                                                       std::size_t bufferBytes) const
    {
        return QueryMachineRegistryValue(subKey, valueName, bufferBytes, RegistryView::Native);
    }

    // The folders of the user's Steam client, best first; empty without Steam.
    // Windows names one in the registry (HKEY_CURRENT_USER's SteamPath, else the
    // InstallPath that Steam's 32-bit installer left under HKEY_LOCAL_MACHINE);
    // elsewhere they are the Steam folders below the home folder.
    virtual std::vector<std::filesystem::path> SteamFolders() const = 0;

    // Bit n set means drive letter A+n exists.
    virtual std::uint32_t LogicalDriveMask() const = 0;

    // The user's documents folder; empty when the system cannot say.
    virtual std::optional<std::filesystem::path> DocumentsFolder() const = 0;

    // The account this process runs as; empty where the system has no
    // accounts to tell apart (under Wine every program runs as the one user).
    virtual std::optional<UserAccount> ProcessUser() const = 0;

    // The account that owns the desktop the process shows its windows on
    // (the owner of the shell's process); empty without a shell, or as above.
    virtual std::optional<UserAccount> DesktopUser() const = 0;

    // The documents folder of DesktopUser, asked for with that account's
    // token; empty when the system cannot say.
    virtual std::optional<std::filesystem::path> DesktopUserDocumentsFolder() const = 0;

    // The system's default locale name such as "de-DE"; empty on failure.
    virtual std::optional<std::wstring> SystemDefaultLocaleName() const = 0;

    // The directory of the system's DLLs; empty on failure.
    virtual std::optional<std::filesystem::path> SystemDirectory() const = 0;

    // Loads the library at path, as the game would load it.
    virtual ModuleLoad LoadModule(const std::filesystem::path& path) const = 0;

    // Where a Windows path ("X:\rest") lives on this machine. Off Windows a
    // text that names no drive (relative, rooted, UNC) names nothing: empty.
    virtual std::filesystem::path HostPath(const std::filesystem::path& windowsPath) const = 0;

    // The path that names hostPath for a Windows program on this machine;
    // hostPath itself on Windows.
    virtual std::filesystem::path WindowsPath(const std::filesystem::path& hostPath) const = 0;

    // Whether a running program was started from one of programFiles (paths
    // as this machine names them): on Windows a process of the process list,
    // elsewhere a process that Wine runs. A file counts however its path is
    // spelled (case, links), since the comparison is of the files themselves.
    virtual bool IsProgramRunning(const std::vector<std::filesystem::path>& programFiles) const = 0;

    // Wine's load order of dll ("d3d11", "*d3d11") for program ("game.exe"), or
    // for every program when program is empty (WineDllOverridesKey), in the
    // registry of the current user of the prefix the game runs in. Empty where
    // no Wine runs the game (Windows itself). Raises std::runtime_error saying
    // why when the prefix's registry cannot be read.
    virtual std::optional<WineDllOverride> ReadWineDllOverride(const std::string& program,
                                                               const std::string& dll) const = 0;

    // Sets that value to the string text, making the key when it is missing.
    // Raises std::runtime_error (or the filesystem library's error) when the
    // registry cannot be read or written.
    virtual void SetWineDllOverride(const std::string& program, const std::string& dll,
                                    const std::string& text) const = 0;

    // Removes that value and, with removeEmptyKey, the key when it holds
    // nothing else. Raises as SetWineDllOverride does.
    virtual void RemoveWineDllOverride(const std::string& program, const std::string& dll,
                                       bool removeEmptyKey) const = 0;

    // Whether Wine's server runs for the prefix the game runs in: it holds the
    // prefix's registry in memory and writes its files back when it ends, over
    // any change made to them meanwhile. False where the registry is not read
    // from its files (Windows, and a Windows program under Wine).
    virtual bool IsWineServerRunning() const = 0;

    // The same platform answering from the Wine prefix at prefixFolder instead
    // of its own; null where no prefix is read (Windows, and platforms that
    // answer from elsewhere). Which prefix holds the game is for the caller
    // to know.
    virtual std::unique_ptr<Platform> ForWinePrefix(const std::filesystem::path& prefixFolder) const;
};

// An operation below a chosen folder that found a link where a folder on the
// way to its entry was: another program changed the folder after it was
// checked. Nothing was done through the link.
class LinkOnTheWayError : public std::filesystem::filesystem_error
{
public:
    // operation: what was to be done ("remove", "write", ...); path: the entry
    // it was for; link: the link found on the way.
    LinkOnTheWayError(const char* operation, const std::filesystem::path& path, const std::filesystem::path& link);

    // "Unable to <operation> "<path>": "<link>" is a link"
    const char* what() const noexcept override { return m_message.c_str(); }
    // ""<link>" is a link"
    const std::string& Reason() const { return m_reason; }

private:
    std::string m_reason;
    std::string m_message;
};

// A rename or removal refused because another program holds the file open
// (on Windows a game that has the DLL loaded, an antivirus scanning it, an
// overlay), still refused once the run's wait (InUseRetry.h, RunFolders.h) is spent.
class FileInUseError : public std::filesystem::filesystem_error
{
public:
    // operation: what was to be done ("rename", "remove"); path1 and path2
    // (when not empty): its paths, as the filesystem library's error takes
    // them; file: the one of them the user knows, named in the message;
    // holder: the program that holds it, when the system names one.
    FileInUseError(const char* operation, const std::filesystem::path& path1, const std::filesystem::path& path2,
                   const std::filesystem::path& file, std::error_code code, std::optional<std::string> holder);

    // "Unable to <operation> "<file>": <Reason()>"
    const char* what() const noexcept override { return m_message.c_str(); }
    // "the file is in use by another program", followed by " (<holder>)" when
    // the system named it
    const std::string& Reason() const { return m_reason; }
    const std::optional<std::string>& Holder() const { return m_holder; }

private:
    std::optional<std::string> m_holder;
    std::string m_reason;
    std::string m_message;
};

// The line break of the system's text files.
extern const char* const TextLineBreak;

// The platform this program was built for, made by the front-ends (and by
// tests of the real system) and handed down. Off Windows it answers from the
// prefix Wine itself would use ($WINEPREFIX, else ~/.wine); a run makes the
// platform of the prefix that holds the game from it with ForWinePrefix.
std::unique_ptr<Platform> CreateNativePlatform();

// The folder this process was started in (the payload's, for the installer).
std::filesystem::path WorkingFolder();

} // namespace engine::platform
