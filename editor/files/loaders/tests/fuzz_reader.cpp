// Feeds arbitrary bytes to the keyword lexer, the diagram reader (into a
// real document) and the symbol library readers: every line goes through the
// reader's state machine and through each value primitive, so a read past a
// buffer or an unchecked value shows up under the address sanitizer.
#include "editor/files/loaders/diagram_load_obj.h"
#include "editor/files/reader/load_warning.h"
#include "editor/files/loaders/symbol_library.h"
#include "editor/model/document/zarn_doc.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
class SilentUI : public ILoadWarningUI
{
public:
    void ShowWarning(const CString&) override {}
    BOOL AskOkCancel(const CString& text) override { return text.GetLength() % 2; }
    BOOL ShowWarningDialog(const CString& text, BOOL& dontShowAgain) override
    {
        dontShowAgain = text.GetLength() % 3 == 0;
        return text.GetLength() % 5 != 0;
    }
    void Beep() override {}
};

// The diagram reader with its settings kept in plain members.
class FuzzDiagramLoader : public CDiagramLoadObj
{
public:
    FuzzDiagramLoader() : CDiagramLoadObj(nullptr) {}

protected:
    GlobalRef GetGlobalRef(GlobalId id) override
    {
        GlobalRef ref;
        switch (id % 6)
        {
        case 0:
            ref.pInt = &m_int;
            break;
        case 1:
            ref.pDouble = &m_double;
            break;
        case 2:
            ref.pFloat = &m_float;
            break;
        case 3:
            ref.pBool = &m_bool;
            break;
        case 4:
            ref.pColor = &m_color;
            break;
        default:
            ref.pString = &m_string;
            break;
        }
        return ref;
    }
    int FindFigStyleName(const char* name) override { return name[0] == 'D' ? 0 : -1; }

private:
    int m_int = 0;
    double m_double = 0;
    float m_float = 0;
    BOOL m_bool = 0;
    COLORREF m_color = 0;
    CString m_string;
};

// Runs every primitive on every line, starting at each of the first
// characters of the line.
class PrimitiveRunner : public CKeywordLexer
{
public:
    int ParseLine(char* line) override
    {
        SetCoordMode(GetLineNumber() % 2);
        for (int start = 0; start < 4 && line[start] != '\0'; ++start)
        {
            const char* base = line + start;
            const char* p = base;
            BOOL b;
            short s;
            int i, j;
            WORD w;
            LONG l;
            DWORD d;
            ULONGLONG q;
            double dv;
            float f;
            int mode;
            BYTE bytes[4];
            short shorts[3];
            char buf[32];
            CString str;
            RECT rc;
            KeywordRect krc;
            KeywordPoint a, c;
            int count;
            ReadBool(p, b);
            ReadInt16InRange(p, s, -100, 100);
            ReadShortInRange(p, i, -40000, 40000);
            ReadUShortInRange(p, w, 0, 65535);
            ReadLongInRange(p, l, -5, 5);
            ReadUIntInRange(p, d, 0, 0xFFFFFFFF);
            ReadUInt64InRange(p, q, 0, ~0ULL);
            ReadDoubleInRange(p, dv, -1e9, 1e9);
            ReadFloatInRange(p, f, -1e9f, 1e9f);
            ReadCoordInRange(p, f, mode, -32768, 32767);
            ReadHexBytes(p, bytes, 4, 0, 255);
            ReadInt16Array(p, shorts, 3, 0, 255);
            ReadStringBuf(p, buf, 31);
            ReadString(p, str, 16383);
            ReadIntPair(p, i, j, -32768, 32767);
            ReadIntRect(p, rc, -32768, 32767);
            ReadRect(p, krc, -32768, 32767);
            ReadRectAndTwoPoints(p, krc, a, c, -32768, 32767);
            ReadPointAndCoord(p, a, f, mode, -32768, 32767);
            ReadPointList(p, m_points, kPoints, kPoints, -32768, 32767, count);
            p = base;
            MatchKeyword(p, "Version");
            MatchText(p, "{");
            SkipToken(p);
            char ch;
            ReadIdentChar(p, ch);
            ReadDelimited(p, buf, 31);
        }
        return (GetLineNumber() % 11 == 10) ? resultSkipNextBlock : resultAccept;
    }
    BOOL ReportLoadError() override { return FALSE; }
    BOOL ReportSyntaxError() override { return GetErrorCode() != 0; }

private:
    static constexpr int kPoints = 64;
    KeywordPoint m_points[kPoints];
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentUI ui;
    CZarnServices services = ZarnServices();
    services.pLoadWarnings = &ui;
    CScopedZarnServices silent(services);

    std::string input(reinterpret_cast<const char*>(data), size);
    {
        CMemArchive ar(input);
        FuzzDiagramLoader loader;
        loader.SetTemplateFlag(size % 7 == 0);
        loader.Load(ar);
    }
    {
        // The same bytes behind a valid header reach the globals and records.
        CMemArchive ar("ZARN Diagram File\r\nVersion 5.07\r\n" + input);
        FuzzDiagramLoader loader;
        loader.Load(ar);
    }
    {
        // And into a real document: settings, symbols, styles, pictures and
        // printer blocks, for an old and a current version.
        std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
        if (doc)
        {
            const char* version = size % 2 ? "3.0" : "5";
            CMemArchive ar(std::string("ZARN Diagram File\r\nVersion ") + version + "\r\n" + input);
            CDiagramLoadObj loader(doc.get());
            loader.SetTemplateFlag(size % 5 == 0);
            loader.Load(ar);
        }
    }
    {
        // The symbol library loaders over the same bytes.
        CFigSymbolCategory figs("fuzz");
        CMemArchive ar1("ZARN\r\nVersion 5.07\r\n" + input);
        CFigSymbolLoadObj figLoader(figs);
        figLoader.Load(ar1);
        CEndSymbolCategory ends("fuzz");
        CMemArchive ar2("ZARN\r\nVersion 5.07\r\n" + input);
        CEndSymbolLoadObj endLoader(ends);
        endLoader.Load(ar2);
    }
    {
        CMemArchive ar(input);
        PrimitiveRunner runner;
        runner.ReadLines(ar);
    }
    return 0;
}
