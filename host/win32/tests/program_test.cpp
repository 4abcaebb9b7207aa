// The program itself, started as its own process the way Windows starts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "test_support.h"

namespace host {
namespace {

using testing::Hex;
using testing::PumpUntil;

// The folder must end with a backslash, as none is added here.
std::wstring ProgramPath(const std::wstring& folder) {
    return folder + L"virnak.exe";
}

// The program is expected in "bin" next to the folder of the test executable.
std::wstring BuiltProgramFolder() {
    return testing::ProgramFolder() + L"..\\bin\\";
}

// A file that does not exist yet gives an empty list, which lets RunProgram poll before the engine
// has written its first line.
std::vector<std::string> ReadLines(const std::wstring& path) {
    std::vector<std::string> lines;
    std::ifstream file{std::filesystem::path(path)};
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// The process id keeps test programs running at the same time from sharing files. GetTempPathW
// ends its result with a backslash.
std::wstring TempPath(const std::wstring& name) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"virnak_host_" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
}

// When the program could not be started, the defaults remain: STILL_ACTIVE as exit code, which
// equals neither 0 nor 1, and empty output.
struct ProgramRun {
    DWORD exitCode = STILL_ACTIVE;
    std::vector<std::string> record;
    std::string errorOutput;
    bool sawVisibleWindow = false;
};

// Returns null when the process has no such window. Hidden windows are found too, so the caller
// has to check visibility itself.
HWND HostWindowOf(DWORD processId) {
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            // Both tests are needed: a process can own other top-level windows, and another
            // running copy has the same class name. TRUE continues the enumeration, FALSE ends it.
            if (owner != search->processId || std::wstring(name) != L"VIRNAK_HOST_WINDOW") return TRUE;
            search->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Starts the program in `folder` with `arguments` after its quoted path; when `closeOnReveal`,
// closes its window once it is shown and the application has started.
ProgramRun RunProgram(const std::wstring& folder, const std::wstring& arguments, bool closeOnReveal) {
    // Gives each run of this test process its own record and error file.
    static int runs = 0;
    const std::wstring recordPath = TempPath(L"record_" + std::to_wstring(++runs) + L".txt");
    const std::wstring errorPath = TempPath(L"stderr_" + std::to_wstring(runs) + L".txt");
    DeleteFileW(recordPath.c_str());
    // The child gets a copy of this process's environment when it is created, so the variable is
    // set just before the start and removed right after it.
    SetEnvironmentVariableW(L"VIRNAK_TEST_ENGINE_RECORD", recordPath.c_str());

    // The handle must be inheritable, and CreateProcessW must be told to inherit handles, for the
    // child to write its error output into this file.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE errorFile = CreateFileW(errorPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = errorFile;
    // The arguments follow the closing quote directly, so they must begin with their own blank.
    std::wstring commandLine = L"\"" + ProgramPath(folder) + L"\"" + arguments;
    PROCESS_INFORMATION process{};
    ProgramRun run;
    // CreateProcessW may write into the command line, hence the modifiable buffer. The program's
    // folder becomes its working directory, so relative paths such as "data" are resolved there.
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        folder.c_str(), &startup, &process);
    SetEnvironmentVariableW(L"VIRNAK_TEST_ENGINE_RECORD", nullptr);
    CloseHandle(errorFile);
    if (!started) {
        ADD_FAILURE() << "cannot start the program, error " << GetLastError();
        return run;
    }
    // Reads the file anew each time, as the child keeps adding to it. Matching a prefix lets "app
    // started" find "app started argc=2".
    auto has = [&](const std::string& prefix) {
        for (const auto& line : ReadLines(recordPath))
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    };
    auto exited = [&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; };
    if (closeOnReveal) {
        // An early exit also ends the wait, so a crash does not cost the full 20 seconds. In that
        // case no window is found and sawVisibleWindow stays false, which the caller checks.
        const bool ready = PumpUntil([&] {
            return exited() || (has("after next-frame callback visible=1") && has("app started"));
        }, 20000);
        EXPECT_TRUE(ready) << "the window was not shown";
        if (HWND window = HostWindowOf(process.dwProcessId)) {
            run.sawVisibleWindow = IsWindowVisible(window) != FALSE;
            // Posted, not sent, so a program that hangs cannot block the test here; the timed wait
            // below deals with it.
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
    }
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the program did not end";
        // The exit code 99 differs from the 0 and 1 that the tests expect. Termination is not
        // immediate, so the process is waited for again before its code and files are read.
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, 5000);
    }
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Read only after the process has ended, when no more lines can be added.
    run.record = ReadLines(recordPath);
    std::ifstream errors{std::filesystem::path(errorPath)};
    std::stringstream text;
    text << errors.rdbuf();
    run.errorOutput = text.str();
    DeleteFileW(recordPath.c_str());
    DeleteFileW(errorPath.c_str());
    return run;
}

// The arguments stay in hex, as the engine wrote them; an empty argument gives an empty string.
std::vector<std::string> ApplicationArguments(const ProgramRun& run) {
    return testing::RecordLines(run.record, "app argument ");
}

struct ProgramArgumentCase {
    const char* name;
    std::wstring arguments;
    std::vector<std::string> expected;  // as hex
};

void PrintTo(const ProgramArgumentCase& value, std::ostream* out) {
    *out << value.name;
}

class ProgramArgumentsTest : public ::testing::TestWithParam<ProgramArgumentCase> {};

TEST_P(ProgramArgumentsTest, ReachTheApplicationAndClosingEndsWithZero) {
    const ProgramRun run = RunProgram(BuiltProgramFolder(), GetParam().arguments, true);
    EXPECT_TRUE(run.sawVisibleWindow);
    EXPECT_EQ(run.exitCode, 0u);
    // The number is checked besides the list, and it does not include the program name: no
    // arguments give argc=0.
    EXPECT_TRUE(testing::RecordHas(run.record, "app started argc=" + std::to_string(GetParam().expected.size())));
    EXPECT_EQ(ApplicationArguments(run), GetParam().expected);
    EXPECT_TRUE(testing::RecordHas(run.record, "view controller destroyed"));
}

// The quoted case keeps both blanks between the words, and its "" arrives as a second, empty
// argument. The unpaired surrogate makes its argument empty too, yet "b" stays second and argc is
// 2.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramArgumentsTest,
    ::testing::Values(
        ProgramArgumentCase{"CharacterAndName", L" --character Hunter1", {Hex("--character"), Hex("Hunter1")}},
        ProgramArgumentCase{"QuotedBlanks", L" \"New  Hunter\" \"\"", {Hex("New  Hunter"), ""}},
        ProgramArgumentCase{"NoArguments", L"", {}},
        ProgramArgumentCase{"UnpairedSurrogate", L" a" + std::wstring(1, wchar_t(0xD800)) + L" b", {"", Hex("b")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramTest, MissingApplicationLibraryEndsWithOneAndNoWindow) {
    // The program and its libraries, without the folder "data".
    const std::wstring folder = TempPath(L"no_data\\");
    CreateDirectoryW(folder.c_str(), nullptr);
    // The libraries are copied so that the program can start at all; only then does the exit code
    // tell about the absent application library.
    for (const wchar_t* file : {L"virnak.exe", L"virnak_engine.dll", L"connectivity_plugin.dll",
                                L"secure_storage_plugin.dll", L"audio_recorder_plugin.dll", L"url_launcher_plugin.dll"})
        ASSERT_TRUE(CopyFileW((BuiltProgramFolder() + file).c_str(), (folder + file).c_str(), FALSE));
    // No window will be shown to close, so the program has to end by itself within the time limit.
    const ProgramRun run = RunProgram(folder, L" --character Hunter1", false);
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_TRUE(testing::RecordHas(run.record, "engine refused: no application library at data\\app.so"));
    EXPECT_TRUE(testing::RecordLines(run.record, "frame ").empty());
    EXPECT_TRUE(testing::RecordLines(run.record, "registrar ").empty());
    EXPECT_NE(run.errorOutput.find("Failed to create view controller."), std::string::npos) << run.errorOutput;
}

TEST(ProgramTest, CarriesIconManifestAndVersion) {
    // Mapped as data only: the resources can be read without running the program's code or loading
    // its libraries.
    HMODULE program = LoadLibraryExW(ProgramPath(BuiltProgramFolder()).c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(FindResourceW(program, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14)), nullptr);  // icon group
    HRSRC manifest = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(manifest, nullptr);
    // A resource has no terminating zero, so the text is built from its address and size.
    const std::string text(static_cast<const char*>(LockResource(LoadResource(program, manifest))),
                           SizeofResource(program, manifest));
    // What the manifest declares, each inside its own element.
    for (const char* declared : {R"(<dpiAwareness[^>]*>\s*PerMonitorV2\s*</dpiAwareness>)",
                                 R"(<requestedExecutionLevel\s[^>]*level="asInvoker")",
                                 R"(<supportedOS\s[^>]*Id="\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}")"})
        EXPECT_TRUE(std::regex_search(text, std::regex(declared))) << declared << "\n" << text;
    FreeLibrary(program);

    const std::wstring path = ProgramPath(BuiltProgramFolder());
    DWORD unused = 0;
    // The size is 0 when the file has no version resource, which the next check turns into a clear
    // failure.
    std::vector<char> version(GetFileVersionInfoSizeW(path.c_str(), &unused));
    ASSERT_FALSE(version.empty());
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(version.size()), version.data()));
    // A missing entry gives an empty string, so the comparisons below fail instead of reading a
    // null pointer. The text found lies inside the version buffer and is copied out.
    auto value = [&](const wchar_t* name) {
        wchar_t* text = nullptr;
        UINT length = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
        if (!VerQueryValueW(version.data(), key.c_str(), reinterpret_cast<void**>(&text), &length)) return std::wstring();
        return std::wstring(text);
    };
    EXPECT_EQ(value(L"ProductName"), L"virnak");
    EXPECT_EQ(value(L"ProductVersion"), L"1.10.18+18");
}

}  // namespace
}  // namespace host
