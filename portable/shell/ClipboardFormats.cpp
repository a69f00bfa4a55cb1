// The shell controls' clipboard formats and the stored forms of their data objects.
#include "portable/shell/ClipboardFormats.h"

#include <cstring>
#include <memory>

IMPLEMENT_DYNAMIC(CWDClipboardData, CObject)

// ---------------------------------------------------------------------------------------------
// CWDClipboardData
// ---------------------------------------------------------------------------------------------
CWDClipboardData::CWDClipboardData()
{
    // The first two are fixed system formats. The others are registered by name: each program that
    // registers the same name gets the same number, which is how the formats are shared between
    // processes. Registered numbers fit in 16 bits, so the casts lose nothing.
    m_formats[WDCF_TEXT] = CF_UNICODETEXT;
    m_formats[WDCF_HDROP] = CF_HDROP;
    m_formats[WDCF_URL] = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"UniformResourceLocator"));
    m_formats[WDCF_WEBSITE] = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"CF_WD_WEBSITE"));
    m_formats[WDCF_HTML] = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"HTML Format"));
    m_formats[WDCF_CATEGORY] = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"CF_WD_WEBSITE_CATEGORY"));
    m_formats[WDCF_RIGHTMENU] = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"CF_WD_RIGHTMENU"));
    m_formats[WDCF_FILEGROUP] = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"FileGroupDescriptorW"));
    m_formats[WDCF_SHELLIDLIST] = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Shell IDList Array"));
}

CWDClipboardData::~CWDClipboardData() {}

// Built at the first call and kept until the process ends. Callers share the one object and must
// not delete it.
CWDClipboardData* CWDClipboardData::Instance()
{
    static CWDClipboardData s_instance;
    return &s_instance;
}

CLIPFORMAT CWDClipboardData::GetFormat(int index) const
{
    // An index out of range throws an invalid-argument exception; no value is returned for it.
    ENSURE_ARG(index >= 0 && index < WDCF_COUNT);
    return m_formats[index];
}

BOOL CWDClipboardData::IsDataAvailable(COleDataObject* pDataObject) const
{
    if (pDataObject == NULL) return FALSE;
    BOOL bFound = FALSE;
    FORMATETC format;
    pDataObject->BeginEnumFormats();
    // The loop goes on after a hit, because GetNextFormat releases the enumerator only when it
    // reaches the end.
    while (pDataObject->GetNextFormat(&format))
    {
        for (int i = 0; i < WDCF_COUNT; ++i)
            if (format.cfFormat == m_formats[i]) bFound = TRUE;
        // The target device block is allocated for the receiver of the FORMATETC, so it has to be
        // freed here for each format.
        if (format.ptd != NULL) ::CoTaskMemFree(format.ptd);
    }
    return bFound;
}

// Turns any of the data classes below into global memory through its Serialize and offers that
// under one format. FALSE means an MFC exception during writing or an object that wrote nothing; a
// bad argument throws to the caller, since those checks stand outside the try block.
BOOL CWDClipboardData::CacheObject(COleDataSource* pSource, CObject* pObject, int index, FORMATETC* pFormat) const
{
    ENSURE_ARG(pSource != NULL && pObject != NULL);
    CLIPFORMAT cf = GetFormat(index);
    HGLOBAL hData = NULL;
    try
    {
        CSharedFile file(GMEM_MOVEABLE, 4096);
        {
            // The inner block ends the archive's life before Detach; Close flushes its buffer into
            // the file, without which the last bytes would be missing.
            CArchive ar(&file, CArchive::store, 4096);
            pObject->Serialize(ar);
            ar.Close();
        }
        // Detach takes the memory away from the file, whose destructor would otherwise free it.
        hData = file.Detach();
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
    // Nothing written (an id-list array of one list): the format is not offered.
    if (hData == NULL) return FALSE;
    // From here on the data source owns the memory, so it is not freed here.
    pSource->CacheGlobalData(cf, hData, pFormat);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// The data classes
// ---------------------------------------------------------------------------------------------
CCF_App::~CCF_App() {}

void CCF_App::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_value;
    else
        ar >> m_value;
}

CCF_String::~CCF_String() {}

void CCF_String::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The length leaves out the terminator; the DWORD after it supplies two zero units. "ab"
        // is stored as 4 bytes of text and 4 zero bytes.
        ar.Write(m_text.GetString(), static_cast<UINT>(m_text.GetLength() * sizeof(wchar_t)));
        ar << static_cast<DWORD>(0);
        return;
    }
    // Code units up to the first zero, then the second zero unit of the four zero bytes.
    m_text.Empty();
    wchar_t ch;
    for (;;)
    {
        // If the data ends before a zero unit, the archive throws and ends the loop.
        ar >> ch;
        if (ch == 0) break;
        m_text += ch;
    }
    // Takes the second zero unit, so that whatever follows in the same archive is read from its
    // proper start.
    ar >> ch;
}

CCF_WebSite::~CCF_WebSite() {}

void CCF_WebSite::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_first << m_second;
    else
        ar >> m_first >> m_second;
}

CCF_FolderType::~CCF_FolderType() {}

// The second field is stored before the first, unlike in CCF_WebSite. Both branches have to keep
// the same order or the data no longer reads back.
void CCF_FolderType::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_value << m_second << m_first;
    else
        ar >> m_value >> m_second >> m_first;
}

// The list owns its sites: they are deleted here and before each load.
CCF_WebSites::~CCF_WebSites() { RemoveAll(); }

void CCF_WebSites::RemoveAll()
{
    while (!m_sites.IsEmpty()) delete m_sites.RemoveHead();
}

void CCF_WebSites::Serialize(CArchive& ar)
{
    // The base class value comes first, then the count, then the sites, in both directions.
    CCF_App::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteCount(m_sites.GetCount());
        for (POSITION pos = m_sites.GetHeadPosition(); pos != NULL;) m_sites.GetNext(pos)->Serialize(ar);
        return;
    }
    RemoveAll();
    DWORD_PTR n = ar.ReadCount();
    for (DWORD_PTR i = 0; i < n; ++i)
    {
        // Holds the new site while Serialize may throw on short data; the list takes it over only
        // once it is complete. Sites read before such a failure stay in the list.
        std::unique_ptr<CCF_WebSite> site(new CCF_WebSite);
        site->Serialize(ar);
        m_sites.AddTail(site.release());
    }
}

// The object is itself the list and owns the folders in it, so they are deleted with it.
CCF_DBFolderList::~CCF_DBFolderList() { DeleteAll(); }

void CCF_DBFolderList::DeleteAll()
{
    while (!IsEmpty()) delete RemoveHead();
}

void CCF_DBFolderList::Serialize(CArchive& ar)
{
    // Stored order: the application value, the name, the count, then each folder. A load replaces
    // the folders the list held before.
    m_app.Serialize(ar);
    if (ar.IsStoring())
    {
        ar << m_name;
        ar.WriteCount(GetCount());
        for (POSITION pos = GetHeadPosition(); pos != NULL;) GetNext(pos)->Serialize(ar);
        return;
    }
    ar >> m_name;
    DeleteAll();
    DWORD_PTR n = ar.ReadCount();
    for (DWORD_PTR i = 0; i < n; ++i)
    {
        std::unique_ptr<CCF_FolderType> folder(new CCF_FolderType);
        folder->Serialize(ar);
        AddTail(folder.release());
    }
}

CCF_RightMenu::~CCF_RightMenu() {}

void CCF_RightMenu::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << static_cast<BYTE>(m_bRightDrag ? 1 : 0);
    else
    {
        BYTE flag;
        ar >> flag;
        // Any byte other than 0 reads as TRUE, though only 0 and 1 are written.
        m_bRightDrag = flag != 0;
    }
}

CCF_FileGroupDescriptor::~CCF_FileGroupDescriptor() {}

void CCF_FileGroupDescriptor::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << static_cast<DWORD>(1);
        if (m_fileName.IsEmpty()) return;
        FILEDESCRIPTORW descriptor;
        // Clears the fields that are not set below, because the whole structure goes to the
        // clipboard as raw bytes.
        std::memset(&descriptor, 0, sizeof(descriptor));
        descriptor.dwFlags = FD_LINKUI | FD_FILESIZE;
        CString name = m_fileName + L".url";
        ::lstrcpynW(descriptor.cFileName, name, MAX_PATH);
        descriptor.nFileSizeLow = static_cast<DWORD>(::lstrlenW(descriptor.cFileName) + 24);
        m_items.RemoveAll();
        m_items.Add(descriptor);
        m_nItems = 1;
        ar.Write(&descriptor, sizeof(descriptor));
        return;
    }
    DWORD count;
    ar >> count;
    m_nItems = count;
    m_items.RemoveAll();
    m_fileName.Empty();
    FILEDESCRIPTORW descriptor;
    // Only the first descriptor is read, whatever the count says. Read reports a short block
    // instead of throwing, and then m_items and m_fileName stay empty while m_nItems holds the
    // stored count.
    if (count > 0 && ar.Read(&descriptor, sizeof(descriptor)) == sizeof(descriptor))
    {
        // The bytes need not contain a terminator; without this one the CString below could read
        // past the array.
        descriptor.cFileName[MAX_PATH - 1] = 0;
        m_items.Add(descriptor);
        CString name(descriptor.cFileName);
        // Undoes the ending added when storing: "news.url" gives "news". The comparison is
        // case-sensitive, so "news.URL" is kept whole.
        if (name.Right(4) == L".url") name.Truncate(name.GetLength() - 4);
        m_fileName = name;
    }
}

CCF_ShellIDList::~CCF_ShellIDList() {}

// Each item starts with its size, which includes the size field itself, and a size of 0 ends the
// list. Items of 20 and 30 bytes give 52 with the terminator; an empty list gives 2 and NULL gives
// 0. The walk has no other limit, so the list must be properly ended.
UINT CCF_ShellIDList::ListSize(LPCITEMIDLIST pidl)
{
    if (pidl == NULL) return 0;
    UINT size = 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(pidl);
    for (;;)
    {
        USHORT cb;
        // Copied bytewise because an item of odd length leaves the next size field unaligned.
        std::memcpy(&cb, p + size, sizeof(cb));
        if (cb == 0) break;
        size += cb;
    }
    return size + sizeof(USHORT);
}

// Returns the stored pointer, not a copy, or NULL for an index out of range.
LPCITEMIDLIST CCF_ShellIDList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) return NULL;
    return m_pidls.GetAt(index);
}

void CCF_ShellIDList::Serialize(CArchive& ar)
{
    // Only the storing direction exists: the shell reads the array, nothing here reads it back.
    if (!ar.IsStoring()) return;
    UINT n = static_cast<UINT>(GetCount());
    if (n < 2) return;
    // The shell's layout counts the items without the parent folder, which is the first list;
    // hence n - 1 here but n offsets below.
    ar << static_cast<DWORD>(n - 1);
    // The lists start after the count (4 bytes), the n offsets (4 each) and the zero DWORD written
    // below (4). For n = 3 that is 20; if the first two lists take 22 and 30 bytes, the offsets
    // are 20, 42 and 72.
    DWORD offset = 8 + 4 * n;
    for (UINT i = 0; i < n; ++i)
    {
        ar << offset;
        offset += ListSize(m_pidls[i]);
    }
    ar << static_cast<DWORD>(0);
    for (UINT i = 0; i < n; ++i) ar.Write(m_pidls[i], ListSize(m_pidls[i]));
}

CCF_HDROP::~CCF_HDROP() {}

void CCF_HDROP::Serialize(CArchive& ar)
{
    // Only the storing direction exists (the drop target reads CF_HDROP with DragQueryFile).
    if (!ar.IsStoring()) return;
    // The DROPFILES header is written field by field: 4 bytes of offset, 8 of point, 4 and 4 of
    // flags, 20 in all. The first field says where the names begin, so it must match what is
    // written before them.
    ar << static_cast<DWORD>(sizeof(DROPFILES));
    ar << static_cast<LONG>(m_point.x) << static_cast<LONG>(m_point.y);
    ar << static_cast<DWORD>(m_bNonClient ? 1 : 0);
    // Marks the names as wide characters, which is how they are written below.
    ar << static_cast<DWORD>(1);
    for (int i = 0; i < m_nFiles; ++i)
    {
        const CString& name = m_files[i];
        // The added 1 writes each name's own terminator; the zero WORD after the loop then ends
        // the list.
        ar.Write(name.GetString(), static_cast<UINT>((name.GetLength() + 1) * sizeof(wchar_t)));
    }
    ar << static_cast<WORD>(0);
}
