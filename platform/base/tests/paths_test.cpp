// Path helpers over stored paths: the absolute rule, links, path pieces and
// relative paths between a document and the files it refers to.
#include "platform/base/paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <gtest/gtest.h>

// One rule for what is absolute: rooted at either separator, or a drive with
// its root. A bare drive or a drive-relative name is not.
TEST(Paths, AbsoluteIsRootedAtASeparatorOrADriveRoot)
{
    // A drive counts only with a letter and a separator after the colon, so "C:", "C:x" and "1:\x"
    // all fail.
    struct
    {
        const char* path;
        bool absolute;
    } cases[] = {
        {"/home/x", true},
        {"/", true},
        {"\\\\server\\share", true},
        {"\\x", true},
        {"C:\\x", true},
        {"c:/temp", true},
        {"C:\\", true},
        {"C:", false},
        {"C:x", false},
        {"rel/x", false},
        {"./x", false},
        {"../x", false},
        {"x", false},
        {"", false},
        {"1:\\x", false},
        {"http://host/a", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.absolute, PathIsAbsolute(c.path)) << c.path;
    // A null path is answered with false, like the empty one.
    EXPECT_FALSE(PathIsAbsolute(nullptr));
}

TEST(PathHelpers, LinksAndPathPieces)
{
    // Prefixes match in either case, and "file:x" passes without slashes; "htt" is shorter than
    // the prefix it resembles.
    struct
    {
        const char* s;
        bool url;
    } links[] = {{"www.example.org", true}, {"FTP.host", true},  {"HTTPS://x", true},
                 {"file:x", true},          {"mailto:x", false}, {"htt", false},
                 {"C:\\a.zrd", false}};
    for (auto& c : links)
        EXPECT_EQ(c.url, IsUrlLink(c.s)) << c.s;

    // A separator is what makes a name a relative folder path: a bare file name has none, and a
    // drive in front rules it out even with one.
    EXPECT_TRUE(IsRelativeFolderPath("pics\\a.png"));
    EXPECT_TRUE(IsRelativeFolderPath("../a.png"));
    EXPECT_FALSE(IsRelativeFolderPath("a.png"));
    EXPECT_FALSE(IsRelativeFolderPath("C:a\\b"));

    CString out;
    // The folder keeps its trailing separator, so a file name can be appended directly.
    GetFolderOfPath("C:\\Data\\pic.Png", out);
    EXPECT_STREQ("C:\\Data\\", out);
    // Only the last extension is cut off, which leaves "pic.tar".
    GetFileTitleOfPath("/home/u/pic.tar.gz", out);
    EXPECT_STREQ("pic.tar", out);
    GetFileNameOfPath("/home/u/pic.png", out);
    EXPECT_STREQ("pic.png", out);
    // The extension comes back in upper case and without its dot.
    GetFileExtension("C:\\Data\\pic.png", out);
    EXPECT_STREQ("PNG", out);
    // The dot in "u.d" belongs to a folder, so there is no extension, and the "PNG" left in the
    // string from the previous call must be cleared.
    GetFileExtension("/home/u.d/noext", out);
    EXPECT_STREQ("", out);
    CString p("/home/u/pic.png");
    ReplaceFileExtension(p, "bak");
    EXPECT_STREQ("/home/u/pic.bak", p);
    // Only the folders are compared, ignoring case; the file names may differ.
    EXPECT_TRUE(IsSameFolder("C:\\DATA\\a.zrd", "c:\\data\\b.png"));
}

TEST(PathHelpers, RelativePathsRoundTrip)
{
    struct
    {
        const char* base;
        const char* target;
        // Folders are compared as whole names: "alpha" begins "alphabet" but is not its parent, so
        // the path goes up one level first. Steps up use "/", while the rest keeps the target's
        // own separators, as in "../Alphabet\y.png".
        const char* relative;
    } cases[] = {
        {"/data/alpha/x.zrd", "/data/alphabet/y.png", "../alphabet/y.png"},
        {"/data/alpha/x.zrd", "/data/alpha/pics/y.png", "./pics/y.png"},
        {"/data/alpha/x.zrd", "/data/alpha/y.png", "y.png"},
        {"/data/a/b/x.zrd", "/data/c/y.png", "../../c/y.png"},
        {"C:\\Data\\Alpha\\x.zrd", "C:\\Data\\Alphabet\\y.png", "../Alphabet\\y.png"},
    };
    for (auto& c : cases)
    {
        CString rel;
        EXPECT_EQ(1, MakeRelativePath(c.base, c.target, rel)) << c.target;
        EXPECT_STREQ(c.relative, rel) << c.target;
        // A target beside the base becomes a bare name such as "y.png", which ResolveRelativePath
        // answers with 0, so only paths with a separator make the trip back.
        if (std::strchr(c.relative, '/') || std::strchr(c.relative, '\\'))
        {
            CString back;
            EXPECT_EQ(1, ResolveRelativePath(c.base, rel, back)) << c.relative;
            CString expect(c.target);
            // Both sides are normalized because a resolved path can mix the two separators.
            EXPECT_STREQ(NormalizeSeparators(back), NormalizeSeparators(expect)) << c.relative;
        }
    }
    CString out;
    // A link or an empty string cannot serve as a base: the result is 0, and after the link the
    // output holds the target unchanged.
    EXPECT_EQ(0, MakeRelativePath("http://x/a", "/data/y.png", out));
    EXPECT_STREQ("/data/y.png", out);
    EXPECT_EQ(0, MakeRelativePath("", "/data/y.png", out));

    // A base in a drive's root folder cannot be left.
    EXPECT_EQ(0, ResolveRelativePath("C:\\x.zrd", "..\\y.png", out));
    // On failure the output holds the relative path as it was given.
    EXPECT_STREQ("..\\y.png", out);
    EXPECT_EQ(0, ResolveRelativePath("/x.zrd", "../y.png", out));
    EXPECT_EQ(1, ResolveRelativePath("/data/x.zrd", "pics/y.png", out));
    EXPECT_STREQ("/data/pics/y.png", out);
    EXPECT_EQ(0, ResolveRelativePath("/data/x.zrd", "y.png", out));
}

namespace
{
// Sets an environment variable for one test and puts the old value back.
class CEnvRestorer
{
public:
    CEnvRestorer(const char* name, const std::string& value) : m_name(name)
    {
        // The old value is copied before setenv runs, since that call may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) m_old = old, m_bHad = true;
        setenv(name, value.c_str(), 1);
    }
    ~CEnvRestorer()
    {
        // A variable that was not set before is removed again, not left behind as an empty one.
        if (m_bHad)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    bool m_bHad = false;
};
} // namespace

TEST(PathHelpers, TheDocumentsFolderIsTheUsersNamedOneElseDocumentsElseHome)
{
    namespace fs = std::filesystem;
    // This must be a writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/tt-docs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string home = tmpl;
    // Both variables point into the temporary folder before the first lookup, so the user's real
    // settings play no part.
    CEnvRestorer homeVar("HOME", home);
    CEnvRestorer configVar("XDG_CONFIG_HOME", home + "/cfg");
    // ASSERT_NE returns from the function it stands in, which works here because the lambda
    // returns nothing.
    auto writeDirs = [&](const std::string& text)
    {
        fs::create_directories(home + "/cfg");
        std::FILE* f = std::fopen((home + "/cfg/user-dirs.dirs").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    };
    // No settings and no Documents folder: the home folder.
    EXPECT_STREQ(GetUserDocumentsFolder(), (home + "/").c_str());
    fs::create_directories(home + "/Documents");
    EXPECT_STREQ(GetUserDocumentsFolder(), (home + "/Documents/").c_str());
    // The named folder, "$HOME" put back, once it exists.
    writeDirs(
        "# made by hand\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n");
    // Papiers is named but does not exist yet, so the lookup still falls back to Documents.
    EXPECT_STREQ(GetUserDocumentsFolder(), (home + "/Documents/").c_str());
    fs::create_directories(home + "/Papiers");
    EXPECT_STREQ(GetUserDocumentsFolder(), (home + "/Papiers/").c_str());
    // A full path without "$HOME" is accepted as well.
    writeDirs("XDG_DOCUMENTS_DIR=\"" + home + "/Papiers\"\n");
    EXPECT_STREQ(GetUserDocumentsFolder(), (home + "/Papiers/").c_str());
    fs::remove_all(home);
}
