/*
 * Exercises the component layer's building blocks one by one: identifiers, strings, arrays,
 * variants, the dispatch table, connection points and sites. Small fake objects stand on the stack
 * and expose their reference counts, so a test can compare the count after each step with the
 * references that should exist. The dispatch tests share one sample interface description, and the
 * event tests join a fake container to a fake sink through a matching interface identifier.
 */
#include "platform/com/com.h"
#include "platform/com/dispatch.h"
#include "platform/com/server.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(ComTest, GuidTextsRoundTripAndMalformedTextsAreRefused)
{
    // As a constexpr, the text is parsed at compile time, while GuidFromString below parses at run
    // time; both must agree.
    constexpr GUID g = GuidLiteral("{7129C9DC-BCB9-4360-AF60-0C430EAEF8D4}");
    EXPECT_EQ(g.Data1, 0x7129C9DCu);
    EXPECT_EQ(g.Data4[7], 0xD4);
    EXPECT_STREQ(StringFromGuid(g), "{7129C9DC-BCB9-4360-AF60-0C430EAEF8D4}");
    GUID parsed{};
    ASSERT_TRUE(GuidFromString("{7129c9dc-bcb9-4360-af60-0c430eaef8d4}", &parsed));
    EXPECT_EQ(parsed, g);

    // Each text breaks one rule: empty, no braces, one digit short, an underscore for a dash, a
    // digit that is not hexadecimal, a character after the closing brace.
    const char* bad[] = {"",
                         "7129C9DC-BCB9-4360-AF60-0C430EAEF8D4",
                         "{7129C9DC-BCB9-4360-AF60-0C430EAEF8D}",
                         "{7129C9DC-BCB9-4360-AF60_0C430EAEF8D4}",
                         "{7129C9DC-BCB9-4360-AF60-0C430EAEF8DG}",
                         "{7129C9DC-BCB9-4360-AF60-0C430EAEF8D4}x"};
    for (const char* text : bad)
    {
        // The output starts with a known value to show that a refused text leaves it alone.
        GUID untouched = g;
        EXPECT_FALSE(GuidFromString(text, &untouched)) << text;
        EXPECT_EQ(untouched, g) << text;
    }
}

TEST(ComTest, BstrKeepsItsLengthEmbeddedZerosAndConvertsFromUtf8)
{
    const char16_t text[] = {u'a', 0, u'b'};
    // The length is passed in, so the zero in the middle counts as a character: 3 characters of 2
    // bytes make 6 bytes. b[3] is the terminator, which the length leaves out.
    BSTR b = SysAllocStringLen(text, 3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(SysStringByteLen(b), 6u);
    EXPECT_EQ(b[3], 0);
    SysFreeString(b);

    CComBSTR wide("Grüße 接口");
    // Length counts UTF-16 units: five letters, a space and two ideographs make 8, although the
    // UTF-8 text takes 14 bytes.
    EXPECT_EQ(wide.Length(), 8u);
    EXPECT_STREQ(wide.ToUtf8(), "Grüße 接口");
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_STREQ(Utf8FromBstr(nullptr), "");
}

TEST(ComTest, SafeArrayOfBstrCopiesElementsAndChecksBounds)
{
    EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0, 2), nullptr);
    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
    ASSERT_NE(psa, nullptr);
    LONG lo = -1, hi = -1;
    EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lo), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(psa, 1, &hi), S_OK);
    EXPECT_EQ(lo, 0);
    // The upper bound is inclusive: lower bound 0 plus 2 elements minus 1.
    EXPECT_EQ(hi, 1);
    CComBSTR one("Moreover");
    LONG i = 1;
    EXPECT_EQ(SafeArrayPutElement(psa, &i, one.m_str), S_OK);
    BSTR got = nullptr;
    EXPECT_EQ(SafeArrayGetElement(psa, &i, &got), S_OK);
    // The element handed out is a string of its own, which the caller frees.
    EXPECT_NE(got, one.m_str);
    EXPECT_STREQ(Utf8FromBstr(got), "Moreover");
    SysFreeString(got);
    // Index 2 is one past the upper bound of 1, and -1 below is one before the lower bound.
    i = 2;
    EXPECT_EQ(SafeArrayGetElement(psa, &i, &got), DISP_E_BADINDEX);
    i = -1;
    EXPECT_EQ(SafeArrayPutElement(psa, &i, one.m_str), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

    SAFEARRAY* empty = SafeArrayCreateVector(VT_BSTR, 0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SafeArrayGetUBound(empty, 1, &hi), S_OK);
    // By the same sum an empty array ends at 0 + 0 - 1, so a loop from lower to upper bound runs
    // zero times.
    EXPECT_EQ(hi, -1);
    SafeArrayDestroy(empty);
}

// A counted dispatch object whose life the tests watch.
class CCountedDispatch : public IDispatch
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_iid)
        {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_nRef; }
    // Reaching zero deletes nothing, because the tests keep these objects on the stack. The count
    // starts at 1 for the test itself.
    ULONG Release() override { return --m_nRef; }
    HRESULT GetTypeInfoCount(UINT* p) override
    {
        *p = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        // Only the DISPID is recorded; a test reads the list to see which calls arrived and in
        // what order.
        m_calls.push_back(id);
        return S_OK;
    }

    IID m_iid = GuidLiteral("{3C359702-0894-46EE-90F2-7D43055F3EBA}");
    ULONG m_nRef = 1;
    std::vector<DISPID> m_calls;
};

TEST(ComTest, VariantCopyDuplicatesTextsAndHoldsDispatchReferences)
{
    CComVariant text("abc");
    CComVariant copy(text);
    EXPECT_EQ(copy.vt, VT_BSTR);
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_STREQ(Utf8FromBstr(copy.bstrVal), "abc");

    CCountedDispatch disp;
    {
        CComVariant a;
        a.vt = VT_DISPATCH;
        a.pdispVal = &disp;
        // Setting the fields by hand takes no reference, yet the destructor of a releases one, so
        // it is added here. The object's own 1, one for a and one for its copy b make 3.
        disp.AddRef();
        CComVariant b(a);
        EXPECT_EQ(disp.m_nRef, 3u);
    }
    EXPECT_EQ(disp.m_nRef, 1u);

    LONG l = 0;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_INT;
    v.intVal = 7;
    EXPECT_TRUE(VariantToLong(v, &l));
    EXPECT_EQ(l, 7);
    EXPECT_FALSE(VariantToLong(text, &l));
    // v holds a plain integer here, so overwriting its type tag loses nothing that would need
    // freeing.
    v.vt = 0x1234;
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
}

// CDispatchTable keeps a reference to its description, not a copy, so the description must outlive
// the table. The static local lasts for the whole run.
const CInterfaceDesc& SampleInterface()
{
    static const CInterfaceDesc desc{
        "ISample",
        GuidLiteral("{00000000-1111-2222-3333-444444444444}"),
        "sample",
        true,
        {
            {1,
             "Join",
             "method Join",
             {{"a", ParamDir::In, VT_BSTR},
              {"n", ParamDir::In, VT_I4},
              {"r", ParamDir::OutRetval, VT_I4}}},
            {4, "Navigate", "method Navigate", {{"bstrUrl", ParamDir::In, VT_BSTR}}},
        }};
    return desc;
}

TEST(ComTest, DispatchTableFindsNamesWithoutRegardToCaseAndRejectsUnknownOnes)
{
    CDispatchTable table(SampleInterface());
    CComBSTR nav("NAVIGATE"), url("bstrurl"), nope("Nope");
    LPOLESTR names[2] = {nav.m_str, url.m_str};
    DISPID ids[2] = {};
    // The first name is the method and the next one a parameter of it: "Navigate" gives its DISPID
    // 4, and bstrUrl, as the first parameter, gives position 0.
    EXPECT_EQ(table.GetIDsOfNames(IID_NULL, names, 2, ids), S_OK);
    EXPECT_EQ(ids[0], 4);
    EXPECT_EQ(ids[1], 0);
    names[0] = nope.m_str;
    EXPECT_EQ(table.GetIDsOfNames(IID_NULL, names, 1, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
}

TEST(ComTest, DispatchTableInvokeChecksArgumentsAndPassesThemInDeclarationOrder)
{
    CDispatchTable table(SampleInterface());
    std::string seen;
    auto handler = [&](DISPID, const std::vector<VARIANT>& args, LONG* ret)
    {
        seen = Utf8FromBstr(args[0].bstrVal).GetString();
        *ret = args[1].lVal * 2;
        return S_OK;
    };
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_INT; // last argument first
    // The parameter is declared VT_I4 but passed as VT_INT; the table converts it, so the handler
    // reads 21 from lVal and returns 42.
    args[0].intVal = 21;
    CComBSTR text("feed");
    args[1].vt = VT_BSTR;
    args[1].bstrVal = text;
    DISPPARAMS params{args, nullptr, 2, 0};
    CComVariant result;
    EXPECT_EQ(table.Invoke(1, DISPATCH_METHOD, &params, &result, nullptr, handler), S_OK);
    EXPECT_EQ(seen, "feed");
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 42);

    UINT argErr = 99;
    // Slot 0 of the reversed array is the last parameter, n. A text there is a mismatch, reported
    // by its position in the array and not in the declaration.
    args[0].vt = VT_BSTR;
    args[0].bstrVal = text;
    EXPECT_EQ(table.Invoke(1, DISPATCH_METHOD, &params, nullptr, &argErr, handler),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 0u);
    // Join takes two [in] arguments; its [out, retval] parameter does not count towards the number
    // expected.
    params.cArgs = 1;
    EXPECT_EQ(table.Invoke(1, DISPATCH_METHOD, &params, nullptr, nullptr, handler),
              DISP_E_BADPARAMCOUNT);
    // The count is still 1 here, but the unknown DISPID is what gets reported.
    EXPECT_EQ(table.Invoke(9, DISPATCH_METHOD, &params, nullptr, nullptr, handler),
              DISP_E_MEMBERNOTFOUND);
}

// A container with one connection point for the event interface.
class CEventSource : public IConnectionPointContainer
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IConnectionPointContainer)
        {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override { return --m_nRef; }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** pp) override
    {
        *pp = nullptr;
        if (riid != m_iid) return E_NOINTERFACE;
        *pp = &m_point;
        // The point forwards AddRef to its container, so this raises m_nRef of the source.
        m_point.AddRef();
        return S_OK;
    }

    IID m_iid = GuidLiteral("{3C359702-0894-46EE-90F2-7D43055F3EBA}");
    ULONG m_nRef = 1;
    // Members are initialised in declaration order and the point takes its identifier from m_iid,
    // so m_iid must stay above it.
    CConnectionPoint m_point{this, m_iid};
};

TEST(ComTest, ConnectionPointCallsAdvisedSinksUntilTheyUnadvise)
{
    CEventSource source;
    CCountedDispatch sink;
    DWORD cookie = 0;
    ASSERT_EQ(ComAdvise(&source, &sink, source.m_iid, &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
    // One reference is the test's own, the other is held by the connection point.
    EXPECT_EQ(sink.m_nRef, 2u);
    EXPECT_EQ(source.m_point.Fire(1), 1);
    EXPECT_EQ(sink.m_calls, std::vector<DISPID>{1});
    EXPECT_EQ(ComUnadvise(&source, source.m_iid, cookie), S_OK);
    // The first call erased the cookie, so the second finds no connection and must not release the
    // sink again.
    EXPECT_EQ(ComUnadvise(&source, source.m_iid, cookie), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(sink.m_nRef, 1u);
    EXPECT_EQ(source.m_point.Fire(1), 0);
    DWORD other = 5;
    EXPECT_EQ(
        ComAdvise(&source, &sink, GuidLiteral("{00000000-0000-0000-0000-000000000001}"), &other),
        E_NOINTERFACE);
    // The lookup of the connection point fails first, so Advise, which would zero the cookie, is
    // not reached.
    EXPECT_EQ(other, 5u);
    // Back at 1, the count shows that the references taken on the container and through its point
    // were given back.
    EXPECT_EQ(source.m_nRef, 1u);
}

TEST(ComTest, SiteHolderKeepsOneReferenceAndAnswersGetSiteByTheRules)
{
    CCountedDispatch site;
    {
        CSiteHolder holder;
        // p starts non-null so that the check below proves GetSite cleared it.
        void* p = &site;
        EXPECT_EQ(holder.GetSite(IID_IUnknown, nullptr), E_POINTER);
        EXPECT_EQ(holder.GetSite(IID_IUnknown, &p), E_FAIL);
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(holder.SetSite(&site), S_OK);
        // Setting the same site again returns early, so the count stays at 2.
        EXPECT_EQ(holder.SetSite(&site), S_OK);
        EXPECT_EQ(site.m_nRef, 2u);
        EXPECT_EQ(holder.GetSite(IID_IDispatch, &p), S_OK);
        EXPECT_EQ(p, &site);
        // This gives back the reference GetSite returned; the holder's own one goes with its
        // destructor, leaving 1.
        site.Release();
    }
    EXPECT_EQ(site.m_nRef, 1u);
}

} // namespace
