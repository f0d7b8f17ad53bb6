// CSRMLDocument: the one loaded language file of the process. A language
// file ("tidewell.srml" in language/<lang>/ beside the host program) names
// texts, menus, commands, dialogs and controls by identifiers, and its
// "define" tables tie each identifier to its number. The document answers
// the number of an identifier, the identifier of a number, the text of a
// string number and the menu of a menu number; texts and menus the file
// lacks come from the plug-in's string table, so the plug-in works in full
// without any language file.
//
// A load builds the new tree aside and swaps it in under the document's
// lock; a reader takes a reference to the tree it started with, so a reload
// while workers read texts never pulls a tree from under them. A failed load
// leaves an empty document.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <memory>
#include <mutex>

class wxMenu;

namespace pugi
{
class xml_node;
}

// Replaces the escapes \\ \a \b \f \n \r \t \v \' \" \? of a text, in one
// left-to-right pass; a backslash before any other character stays.
void UnescapeText(CString& text);

class CSRMLDocument
{
public:
    struct CTree;

    CSRMLDocument();
    ~CSRMLDocument();
    CSRMLDocument(const CSRMLDocument&) = delete;
    CSRMLDocument& operator=(const CSRMLDocument&) = delete;

    static CSRMLDocument* CreateInstance();
    // The process's document, made on first use (at load); the first use
    // after it was destroyed at exit raises "Dead Reference Detected".
    static CSRMLDocument* Instance();

    // Loads language/<lang>/<base>.srml beside the host program; a language
    // "xx-yy" whose file is missing falls back to "xx". Records the language
    // and its folder (with a trailing separator) whatever the outcome.
    bool Load(const char* pszLanguage, const char* pszBaseName);
    // Reads and parses one file; false (and an empty document) when it is
    // missing, empty, unreadable or has no root element.
    bool LoadFile(const char* pszPath);
    // Drops the loaded tree: every lookup answers from the string table.
    void InitParser();
    bool IsLoaded() const;

    // The number of an identifier; 0 when it is not defined.
    int GetDefine(const char* pszId) const;
    // The identifier of a number; empty when none is defined.
    CString GetDefineName(int nId) const;
    // The text of a string number: the file's (unescaped), else the string
    // table's. False, text unchanged, when neither has one.
    bool GetString(CString& text, UINT nId) const;
    // The menu of a menu number, owned by the caller; nullptr when the file
    // has none (the plug-in has no built-in menus yet).
    wxMenu* LoadMenu(UINT nId) const;
    // The menu element of a menu number written back as XML text; empty
    // when the file has none.
    CString GetMenuText(UINT nId) const;
    // Appends the children of a menu element to a menu; item numbers are
    // SRMLMenuItemId of the commands.
    void BuildMenu(wxMenu* pMenu, const pugi::xml_node& element) const;

    CString GetLanguageFolder() const;
    CString GetLanguageName() const;

    // The loaded tree, kept alive for as long as the caller holds it; null
    // when nothing is loaded. The dialog layer reads dialog layouts from it.
    std::shared_ptr<const CTree> GetTree() const;
    // The first "dialog" element whose id is the identifier of a template
    // number, from a tree; an empty node when there is none.
    static pugi::xml_node FindDialog(const CTree& tree, int nTemplateId);
    static int GetDefine(const CTree& tree, const char* pszId);

private:
    mutable std::mutex m_lock;
    CString m_strLanguage;
    CString m_strFolder;
    std::shared_ptr<const CTree> m_tree;
};

// Makes the language document the feed store's language-folder source and
// the text source of the reader's texts (ReaderText, CNewsDataBase::GetString).
void InstallLanguageDocumentServices();

// The toolkit takes menu item numbers below 0x7FFF only: a command from
// 0x7FFF up is numbered 0x4000 lower in a menu, and the number of a chosen
// item is turned back into its command.
int SRMLMenuItemId(UINT nCommand);
UINT SRMLCommandOfMenuItem(int nItemId);
