// Headless runner: a private HOME and XDG folders, so no test touches the
// real user's settings, then one QCoreApplication for the whole run.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

int main(int argc, char** argv) {
    // Defaults to Qt's offscreen platform, but keeps a value the caller already set.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // mkdtemp replaces the trailing XXXXXX in place, so pattern then holds the created folder. If
    // it fails, the runner exits with 2 before any test runs.
    std::string pattern = (std::filesystem::temp_directory_path() / "model-tests-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return 2;
    const std::filesystem::path home(pattern);
    const struct {
        const char* name;
        const char* relative;
    } folders[] = {{"HOME", ""},
                   {"XDG_CONFIG_HOME", ".config"},
                   {"XDG_DATA_HOME", ".local/share"},
                   {"XDG_CACHE_HOME", ".cache"},
                   {"XDG_STATE_HOME", ".local/state"},
                   {"XDG_RUNTIME_DIR", "runtime"}};
    // Each folder is created, limited to its owner and exported. The empty relative path makes
    // HOME the temporary folder itself.
    for (const auto& folder : folders) {
        const std::filesystem::path path = home / folder.relative;
        std::filesystem::create_directories(path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        setenv(folder.name, path.c_str(), 1);
    }

    // Constructed only after the variables are set, so Qt sees the private folders.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();

    // The error_code overload keeps a failed cleanup from throwing, and the test status is
    // returned either way.
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return status;
}
