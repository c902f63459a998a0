// The file-system layer on Windows: wide paths throughout (a folder named in Japanese works), the
// read-only attribute respected, the new file written through and swapped in by ReplaceFileW,
// which keeps the old file's attributes and security, or by a write-through rename.
#include "helpfile/FileSystem.h"
#include "helpfile/FileSystemShared.h"

#include <atomic>
#include <chrono>
#include <string>

#include <windows.h>

namespace helpfile::fs {

struct NativeHandle {
    explicit NativeHandle(HANDLE handle)
        : handle(handle)
    {
    }
    ~NativeHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    NativeHandle(const NativeHandle&) = delete;
    NativeHandle& operator=(const NativeHandle&) = delete;
    HANDLE handle;
};

namespace {

// Others may read, write, rename and delete a file while we hold it, as on POSIX.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openExisting(const std::filesystem::path& path, DWORD access)
{
    return CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A file name as UTF-8, whatever the system's code page: a name in Japanese stays whole.
std::string utf8Name(const std::filesystem::path& path)
{
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
}

std::filesystem::path utf8Path(const std::string& name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// Reads up to size bytes at offset; short only at the end of the file. -1 on error.
long long readFrom(HANDLE handle, char* into, size_t size, unsigned long long offset)
{
    size_t done = 0;
    while (done < size) {
        OVERLAPPED at{};
        const unsigned long long position = offset + done;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
        if (!ReadFile(handle, into + done, wanted, &count, &at))
            return GetLastError() == ERROR_HANDLE_EOF ? static_cast<long long>(done) : -1;
        if (count == 0)
            break;
        done += count;
    }
    return static_cast<long long>(done);
}

bool writeAll(HANDLE handle, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(handle, bytes.data(), wanted, &count, nullptr) || count == 0)
            return false;
        bytes.remove_prefix(count);
    }
    return true;
}

bool identityOf(HANDLE handle, BY_HANDLE_FILE_INFORMATION& information)
{
    return GetFileInformationByHandle(handle, &information) != 0;
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh
        && a.nFileIndexLow == b.nFileIndexLow;
}

FileIdentity identityFrom(const BY_HANDLE_FILE_INFORMATION& information)
{
    // FILETIME counts 100 ns from 1601; the identity counts nanoseconds from 1970.
    constexpr std::int64_t k1601To1970 = 116444736000000000LL;
    const std::int64_t ticks = (static_cast<std::int64_t>(information.ftLastWriteTime.dwHighDateTime) << 32)
        | information.ftLastWriteTime.dwLowDateTime;
    return FileIdentity{information.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow,
        static_cast<long long>(
            (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow),
        (ticks - k1601To1970) * 100};
}

// Removes path only when it names the file expected: the look and the removal go through one
// handle, so no other file can take the name in between.
void removeIfItIs(const std::filesystem::path& path, const FileIdentity& expected)
{
    NativeHandle file(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (file.handle == INVALID_HANDLE_VALUE || !identityOf(file.handle, information)
        || !identityFrom(information).sameFileAs(expected))
        return;
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle(file.handle, FileDispositionInfo, &disposition, sizeof disposition);
}

std::error_code lastError()
{
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

bool isRegular(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0
        && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
}

// The user may write the file when it has no read-only attribute and opening it for writing is
// allowed (its security, a read-only medium); nothing is written by the test.
bool userMayWrite(const std::filesystem::path& target, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return false;
    NativeHandle probe(openExisting(target, GENERIC_WRITE));
    return probe.handle != INVALID_HANDLE_VALUE || GetLastError() == ERROR_SHARING_VIOLATION;
}

// A new file of our name pattern beside target, with target's attributes, open for writing.
HANDLE createTemporary(const std::filesystem::path& target, DWORD attributes, std::filesystem::path& namedPath)
{
    const DWORD kept = attributes
        & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::filesystem::path name
            = target.parent_path() / utf8Path(shared::temporaryPrefix(utf8Name(target)) + shared::randomSuffix());
        const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
            kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            namedPath = name;
            return handle;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

long long shared::readAt(const NativeHandle& handle, char* into, size_t size, std::uint64_t offset)
{
    return readFrom(handle.handle, into, size, offset);
}

long long shared::sizeOf(const NativeHandle& handle)
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(handle.handle, &size) ? size.QuadPart : -1;
}

// ---- File ----

File::File(std::unique_ptr<NativeHandle> handle)
    : m_handle(std::move(handle))
{
}
File::File(File&&) noexcept = default;
File& File::operator=(File&&) noexcept = default;
File::~File() = default;

std::optional<File> File::open(const std::filesystem::path& path)
{
    auto handle = std::make_unique<NativeHandle>(openExisting(path, GENERIC_READ));
    if (handle->handle == INVALID_HANDLE_VALUE || GetFileType(handle->handle) != FILE_TYPE_DISK)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!identityOf(handle->handle, information) || !isRegular(information.dwFileAttributes))
        return std::nullopt;
    return File(std::move(handle));
}

bool File::isAt(const std::filesystem::path& path) const
{
    NativeHandle there(openExisting(path, FILE_READ_ATTRIBUTES));
    BY_HANDLE_FILE_INFORMATION thereInformation{};
    BY_HANDLE_FILE_INFORMATION hereInformation{};
    return there.handle != INVALID_HANDLE_VALUE && identityOf(there.handle, thereInformation)
        && identityOf(m_handle->handle, hereInformation) && sameFile(thereInformation, hereInformation);
}

std::optional<FileIdentity> File::identity() const
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!identityOf(m_handle->handle, information))
        return std::nullopt;
    return identityFrom(information);
}

// ---- Replacement ----

Replacement::Replacement(File file, std::filesystem::path namedPath)
    : m_file(std::move(file))
    , m_namedPath(std::move(namedPath))
{
}

Replacement::~Replacement()
{
    if (const std::optional<FileIdentity> ours = m_file.identity(); ours && !m_namedPath.empty())
        removeIfItIs(m_namedPath, *ours);
    else if (!m_namedPath.empty() && m_file.m_handle->handle == INVALID_HANDLE_VALUE)
        DeleteFileW(m_namedPath.c_str()); // ours, which could not be opened again after a failed swap
    if (!m_asidePath.empty())
        removeIfItIs(m_asidePath, m_aside);
}

PrepareResult Replacement::prepare(const std::filesystem::path& target, std::string_view bytes,
    std::unique_ptr<Replacement>& replacement, std::error_code& error)
{
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (!isRegular(attributes)) {
        error = lastError();
        return PrepareResult::Failed;
    }
    if (!userMayWrite(target, attributes))
        return PrepareResult::NotWritable;
    std::filesystem::path namedPath;
    const HANDLE handle = createTemporary(target, attributes, namedPath);
    if (handle == INVALID_HANDLE_VALUE) {
        error = lastError();
        return GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_WRITE_PROTECT
            ? PrepareResult::FolderNotWritable
            : PrepareResult::Failed;
    }
    // From here the object owns the handle and removes the file on failure.
    std::unique_ptr<Replacement> made(new Replacement(File(std::make_unique<NativeHandle>(handle)), namedPath));
    if (!writeAll(handle, bytes) || !FlushFileBuffers(handle)) {
        error = lastError();
        return PrepareResult::Failed;
    }
    replacement = std::move(made);
    return PrepareResult::Prepared;
}

namespace {

std::atomic<bool> swapFailsHalfWay{false};

bool nameExists(const std::filesystem::path& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// ReplaceFileW with a backup name: the replaced file keeps that name instead of vanishing. Where
// ReplaceFileW fails half-way, the old file is put back under target's name should it have lost
// it, so that our clean-up never deletes the only copy; a volume that cannot replace gets a
// write-through rename, which keeps no backup.
bool replaceKeepingBackup(const std::filesystem::path& target, const std::filesystem::path& ours,
    const std::filesystem::path& backup, bool& backupKept)
{
    backupKept = false;
    if (swapFailsHalfWay.exchange(false))
        MoveFileExW(target.c_str(), backup.c_str(), MOVEFILE_WRITE_THROUGH); // as ReplaceFileW leaves it then
    else if (ReplaceFileW(
                 target.c_str(), ours.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        backupKept = true;
        return true;
    }
    if (!nameExists(target)) {
        // ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the old file already carries the backup name.
        if (nameExists(backup) && MoveFileExW(ours.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            backupKept = true;
            return true;
        }
        if (nameExists(backup))
            MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        return false;
    }
    return MoveFileExW(ours.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

} // namespace

// ReplaceFileW refuses a new file that is still open, so the handle is closed for the swap and the
// file that then stands at target is opened again: ours, unless another program swapped its own in
// at that very moment, which the look after the swap finds. ReplaceFileW keeps the old file's
// attributes, security and creation time.
SwapResult Replacement::swapInto(const std::filesystem::path& target, const File& expected, std::error_code& error)
{
    const std::optional<FileIdentity> replaced = expected.identity();
    if (!replaced || !expected.isAt(target))
        return replaced ? SwapResult::Displaced : SwapResult::Failed;
    NativeHandle& held = *m_file.m_handle;
    CloseHandle(held.handle);
    held.handle = INVALID_HANDLE_VALUE;
    const std::filesystem::path backup
        = target.parent_path() / utf8Path(shared::temporaryPrefix(utf8Name(target)) + shared::randomSuffix());
    bool backupKept = false;
    const bool swapped = replaceKeepingBackup(target, m_namedPath, backup, backupKept);
    if (!swapped)
        error = lastError();
    held.handle = openExisting(swapped ? target : m_namedPath, GENERIC_READ);
    if (!swapped)
        return SwapResult::Failed;
    m_namedPath.clear();
    if (!backupKept)
        return SwapResult::Swapped;
    m_asidePath = backup;
    m_aside = *replaced;
    NativeHandle aside(openExisting(backup, FILE_READ_ATTRIBUTES));
    BY_HANDLE_FILE_INFORMATION information{};
    if (aside.handle != INVALID_HANDLE_VALUE && identityOf(aside.handle, information)
        && identityFrom(information).sameFileAs(*replaced))
        return SwapResult::Swapped;
    // Another program put its own file there a moment ago: it goes back in place at once.
    CloseHandle(aside.handle);
    aside.handle = INVALID_HANDLE_VALUE;
    return undoSwap(target) ? SwapResult::Displaced : SwapResult::Failed;
}

bool Replacement::undoSwap(const std::filesystem::path& target)
{
    if (m_asidePath.empty() || !m_file.isAt(target)
        || !MoveFileExW(m_asidePath.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return false;
    // Ours lost its name to the file put back; nothing of ours is left to remove.
    m_asidePath.clear();
    return true;
}

// ---- Folder ----

std::optional<std::filesystem::path> realFile(const std::filesystem::path& path)
{
    NativeHandle file(openExisting(path, FILE_READ_ATTRIBUTES));
    if (file.handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(
            file.handle, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::nullopt;
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name);
        }
        name.resize(length);
    }
}

// A crash's leftover is a file that nobody holds open: opened here without any sharing, so that a
// file that a running save holds (the old file it keeps aside, its new one) is left alone, and
// removed through the same handle after its link count (the C library's stat says 1 for every file
// on Windows) and its age were read from it.
static void removeIfStale(const std::filesystem::path& file, std::int64_t before)
{
    NativeHandle leftover(CreateFileW(
        file.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (leftover.handle == INVALID_HANDLE_VALUE || !identityOf(leftover.handle, information)
        || !isRegular(information.dwFileAttributes) || (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        || information.nNumberOfLinks != 1 || identityFrom(information).modifiedNs >= before)
        return;
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle(leftover.handle, FileDispositionInfo, &disposition, sizeof disposition);
}

void removeStaleTemporaryFiles(const std::filesystem::path& target, std::chrono::seconds age)
{
    const std::string prefix = shared::temporaryPrefix(utf8Name(target));
    const std::int64_t before = std::chrono::duration_cast<std::chrono::nanoseconds>(
        (std::chrono::system_clock::now() - age).time_since_epoch())
                                    .count();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
        // The owner is not compared here: our marker in the name, the single link and no one
        // holding the file decide.
        if (shared::isOurTemporaryName(utf8Name(entry.path()), prefix))
            removeIfStale(entry.path(), before);
    }
}

// Windows has no nameless files: every replacement has a name from the start.
void setNamelessReplacementsAllowed(bool)
{
}

void failNextSwapHalfWay()
{
    swapFailsHalfWay = true;
}

} // namespace helpfile::fs
