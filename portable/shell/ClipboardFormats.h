// The clipboard formats of the shell controls (CWDClipboardData) and the serialisable objects
// whose stored bytes fill them (the CCF_ family). A drag source caches such an object on its data
// source through CWDClipboardData::CacheObject; a drop target asks IsDataAvailable.
#pragma once
#include <afxwin.h>
#include <afxcoll.h>
#include <afxole.h>
#include <shlobj.h>

// The nine formats, by index.
enum WDClipboardFormat
{
    WDCF_TEXT = 0,        // CF_UNICODETEXT: CCF_String writes UTF-16
    WDCF_HDROP = 1,       // CF_HDROP
    WDCF_URL = 2,         // "UniformResourceLocator"
    WDCF_WEBSITE = 3,     // "CF_WD_WEBSITE"
    WDCF_HTML = 4,        // "HTML Format"
    WDCF_CATEGORY = 5,    // "CF_WD_WEBSITE_CATEGORY"
    WDCF_RIGHTMENU = 6,   // "CF_WD_RIGHTMENU"
    WDCF_FILEGROUP = 7,   // "FileGroupDescriptorW"
    WDCF_SHELLIDLIST = 8, // "Shell IDList Array"
    WDCF_COUNT = 9
};

class CWDClipboardData : public CObject
{
    DECLARE_DYNAMIC(CWDClipboardData)
public:
    // The process's one registry, registering the named formats on first use.
    static CWDClipboardData* Instance();

    CLIPFORMAT GetFormat(int index) const;
    // Non-zero when the data object offers at least one of the nine formats.
    BOOL IsDataAvailable(COleDataObject* pDataObject) const;
    // Serialises pObject through an archive into global memory and offers the block on the data
    // source in the format at `index` (with the given FORMATETC); the source owns it then.
    BOOL CacheObject(COleDataSource* pSource, CObject* pObject, int index, FORMATETC* pFormat = NULL) const;

    ~CWDClipboardData() override;

private:
    CWDClipboardData();
    CLIPFORMAT m_formats[WDCF_COUNT];
};

class CCF_App : public CObject
{
    DECLARE_SERIAL(CCF_App)
public:
    explicit CCF_App(DWORD value = 0) : m_value(value) {}
    ~CCF_App() override;
    void Serialize(CArchive& ar) override;
    DWORD GetValue() const { return m_value; }
    void SetValue(DWORD value) { m_value = value; }

protected:
    DWORD m_value;
};

// Text written as its UTF-16 code units and four zero bytes (a terminated CF_UNICODETEXT).
class CCF_String : public CObject
{
    DECLARE_SERIAL(CCF_String)
public:
    CCF_String() {}
    explicit CCF_String(const CString& text) : m_text(text) {}
    ~CCF_String() override;
    void Serialize(CArchive& ar) override;
    virtual CString GetText() const { return m_text; }

protected:
    CString m_text;
};

class CCF_WebSite : public CObject
{
    DECLARE_SERIAL(CCF_WebSite)
public:
    CCF_WebSite() {}
    CCF_WebSite(const CString& first, const CString& second) : m_first(first), m_second(second) {}
    ~CCF_WebSite() override;
    void Serialize(CArchive& ar) override;
    virtual CString GetFirstText() const { return m_first; }
    virtual CString GetSecondText() const { return m_second; }

protected:
    CString m_first;
    CString m_second;
};

class CCF_FolderType : public CObject
{
    DECLARE_SERIAL(CCF_FolderType)
public:
    CCF_FolderType() : m_value(0) {}
    CCF_FolderType(DWORD value, const CString& first, const CString& second)
        : m_value(value), m_first(first), m_second(second)
    {
    }
    ~CCF_FolderType() override;
    // The value, then the second text, then the first.
    void Serialize(CArchive& ar) override;
    DWORD GetValue() const { return m_value; }
    CString GetFirstText() const { return m_first; }
    CString GetSecondText() const { return m_second; }

protected:
    DWORD m_value;
    CString m_first;
    CString m_second;
};

// A CCF_App value and a list of web sites; each site is stored in its own form after the
// archive's element count.
class CCF_WebSites : public CCF_App
{
    DECLARE_SERIAL(CCF_WebSites)
public:
    explicit CCF_WebSites(DWORD value = 0) : CCF_App(value) {}
    ~CCF_WebSites() override;
    void Serialize(CArchive& ar) override;
    // The list owns its sites.
    void AddSite(CCF_WebSite* pSite) { m_sites.AddTail(pSite); }
    const CTypedPtrList<CObList, CCF_WebSite*>& GetSites() const { return m_sites; }
    void RemoveAll();

protected:
    CTypedPtrList<CObList, CCF_WebSite*> m_sites;
};

// A list of folder types (owned), with a CCF_App value and a name stored before it.
class CCF_DBFolderList : public CTypedPtrList<CObList, CCF_FolderType*>
{
    DECLARE_SERIAL(CCF_DBFolderList)
public:
    explicit CCF_DBFolderList(DWORD value = 0) : m_app(value) {}
    ~CCF_DBFolderList() override;
    void Serialize(CArchive& ar) override;
    DWORD GetValue() const { return m_app.GetValue(); }
    CString GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    void DeleteAll();

protected:
    CCF_App m_app;
    CString m_name;
};

class CCF_RightMenu : public CObject
{
    DECLARE_SERIAL(CCF_RightMenu)
public:
    CCF_RightMenu() : m_bRightDrag(FALSE) {}
    ~CCF_RightMenu() override;
    void Serialize(CArchive& ar) override;
    virtual BOOL IsRightDrag() const { return m_bRightDrag; }
    void SetRightDrag(BOOL bRightDrag) { m_bRightDrag = bRightDrag; }

protected:
    BOOL m_bRightDrag;
};

// A file-group descriptor of one Internet shortcut named after the file name.
class CCF_FileGroupDescriptor : public CObject
{
    DECLARE_SERIAL(CCF_FileGroupDescriptor)
public:
    CCF_FileGroupDescriptor() : m_nItems(1) {}
    ~CCF_FileGroupDescriptor() override;
    void Serialize(CArchive& ar) override;
    CString GetFileName() const { return m_fileName; }
    void SetFileName(const CString& name) { m_fileName = name; }
    UINT GetItemCount() const { return m_nItems; }

protected:
    CString m_fileName;
    UINT m_nItems;
    CArray<FILEDESCRIPTORW, const FILEDESCRIPTORW&> m_items;
};

// The "Shell IDList Array" of a drag: entry 0 the folder's absolute list, then the items' lists
// relative to it. The lists stay the caller's.
class CCF_ShellIDList : public CObject
{
    DECLARE_SERIAL(CCF_ShellIDList)
public:
    CCF_ShellIDList() {}
    ~CCF_ShellIDList() override;
    // Writes the CIDA layout; nothing with fewer than two entries.
    void Serialize(CArchive& ar) override;
    virtual void Add(LPCITEMIDLIST pidl) { m_pidls.Add(pidl); }
    virtual LPCITEMIDLIST GetAt(int index) const;
    virtual int GetCount() const { return static_cast<int>(m_pidls.GetSize()); }

    // Bytes of an id list with its terminator (0 for NULL).
    static UINT ListSize(LPCITEMIDLIST pidl);

protected:
    CArray<LPCITEMIDLIST, LPCITEMIDLIST> m_pidls;
};

// The DROPFILES block of dragged files (UTF-16 names).
class CCF_HDROP : public CObject
{
    DECLARE_SERIAL(CCF_HDROP)
public:
    CCF_HDROP() : m_nFiles(0), m_bNonClient(FALSE) { m_point.x = m_point.y = 0; }
    ~CCF_HDROP() override;
    void Serialize(CArchive& ar) override;
    void SetDropPoint(POINT point, BOOL bNonClient)
    {
        m_point = point;
        m_bNonClient = bNonClient;
    }
    void AddFile(const CString& name)
    {
        m_files.Add(name);
        m_nFiles = static_cast<int>(m_files.GetSize());
    }
    int GetFileCount() const { return m_nFiles; }

protected:
    CStringArray m_files;
    int m_nFiles;
    POINT m_point;
    BOOL m_bNonClient;
};
