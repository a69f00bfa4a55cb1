// COXCoolToolBar: saving and loading the bar's look and button layout through the application's
// profile. The button layout is three values (button records, custom-button positions and the
// control's own saved state); the custom-button catalogue is written and read once per process.
// Saved values come from outside the program: each is read whole, within its real length,
// before the bar changes, and a damaged one is ignored.
#include "widgets/toolkit/OXCoolToolBar.h"

#include <vector>

namespace
{

// The name holds no bar name, so the bars of a process share one catalogue, kept in the section of
// whichever bar saves first.
const TCHAR kCatalogueEntry[] = _T("Toolbars_CustomButtonsSettings");
const TCHAR kSizeSuffix[] = _T("_Size");

// The catalogue goes to and comes from the profile at most once per process.
BOOL s_bCatalogueSaved = FALSE;
// Set before the read starts, so a missing or refused catalogue is not tried again by the next
// bar.
BOOL s_bCatalogueLoaded = FALSE;

// The smallest stored records: a button (id, image, style, has-text, empty string), a
// custom-button position (index, control id), a catalogue entry without the object's state.
const UINT kMinButtonRecord = 4 + 4 + 1 + 4 + 1;
// These sizes are the divisors in CSettingsReader::Count, so they must follow any change to the
// stored fields. Too large a value would refuse good data.
const UINT kPositionRecord = 4 + 4;
const UINT kMinCatalogueRecord = 5 * 4;

// An archive that knows how many bytes of its file are still unread.
class CBoundedArchive : public CArchive
{
public:
    CBoundedArchive(CMemFile* pFile) : CArchive(pFile, CArchive::load, 4096) {}
    // The archive reads ahead, so the unread bytes are those still in the file plus those waiting
    // in its buffer. With 4096 of 5000 bytes buffered and 10 of them used, 904 + 4086 = 4990 are
    // left.
    UINT BytesLeft() const
    {
        const ULONGLONG nFileLeft = m_pFile->GetLength() - m_pFile->GetPosition();
        return (UINT)(nFileLeft + (ULONGLONG)(m_lpBufMax - m_lpBufCur));
    }
};

// Reads values that must lie within what the archive still holds; each read says whether it did.
class CSettingsReader
{
public:
    explicit CSettingsReader(CBoundedArchive& ar) : m_ar(ar) {}
    // Assumes a 4-byte int, the size the archive writes for one. Like the other reads, it returns
    // false when too few bytes are left.
    bool Int(int& n) { return Raw(&n, 4); }
    bool Byte(BYTE& b) { return Raw(&b, 1); }
    // A string in the framework's format, whose length must fit the bytes left.
    bool String(CString& text)
    {
        // The length prefix grows in steps: one byte, then a word after 0xFF, then a double word
        // after 0xFFFF. The word 0xFFFE marks Unicode text and starts the prefix again. A Unicode
        // text of 300 characters begins FF FE FF, then FF 2C 01, and 600 bytes follow.
        bool bUnicode = false;
        UINT nLength = 0;
        for (;;)
        {
            BYTE bLength = 0;
            if (!Byte(bLength)) return false;
            if (bLength < 0xFF)
            {
                nLength = bLength;
                break;
            }
            WORD wLength = 0;
            if (!Raw(&wLength, 2)) return false;
            if (wLength == 0xFFFE)
            {
                // A second Unicode marker is refused, so the loop goes round at most twice.
                if (bUnicode) return false;
                bUnicode = true;
                continue;
            }
            if (wLength < 0xFFFF)
            {
                nLength = wLength;
                break;
            }
            DWORD dwLength = 0;
            if (!Raw(&dwLength, 4) || dwLength == 0xFFFFFFFF) return false;
            nLength = dwLength;
            break;
        }
        if (bUnicode)
        {
            // The length is checked before memory is taken for it. Dividing the bytes left avoids
            // the overflow of nLength * 2, where 0x80000001 would come out as 2 and pass.
            if (nLength > Left() / 2) return false;
            std::vector<WCHAR> chars((size_t)nLength + 1, 0);
            if (!Raw(chars.data(), nLength * 2)) return false;
            text = CString(chars.data(), (int)nLength);
        }
        else
        {
            if (nLength > Left()) return false;
            std::vector<char> chars((size_t)nLength + 1, 0);
            if (!Raw(chars.data(), nLength)) return false;
            // Text stored in single bytes goes through CStringA, which converts it to the
            // character type of the build.
            text = CString(CStringA(chars.data(), (int)nLength));
        }
        return true;
    }
    // A count of records of at least nMinRecord bytes each that the bytes left can hold.
    bool Count(int& nCount, UINT nMinRecord)
    {
        // The count is read first, so Left() covers just the records. With 28 bytes left and 14
        // per record a count of 2 passes and 3 is refused, before the caller sizes its vector by
        // it.
        return Int(nCount) && nCount >= 0 && (UINT)nCount <= Left() / nMinRecord;
    }
    UINT Left() const { return m_ar.BytesLeft(); }

private:
    // The length test comes first, so a refused read takes nothing from the archive. The second
    // test catches a read that comes back short.
    bool Raw(void* p, UINT nBytes) { return nBytes <= Left() && m_ar.Read(p, nBytes) == nBytes; }

    CBoundedArchive& m_ar;
};

// The fields stand in stored order, the same order in which SaveSettings writes them and
// ParseButtons reads them.
struct SavedButton
{
    int nID = 0;
    int nImage = -1;
    BYTE nStyle = 0;
    // Zero does not mean that sText is empty: it may then hold a text the button has but does not
    // show.
    int nHasText = 0;
    CString sText;
};

// nIndex is the place on the bar, and nCtrlID finds the custom button again among the noted
// objects or in the catalogue.
struct SavedPosition
{
    int nIndex = 0;
    int nCtrlID = 0;
};

// One stored binary value with its "_Size" entry. Absent when the size entry is missing;
// damaged when the value is missing, of another type or not as long as its size says.
enum class StoredValue
{
    // Absent is not an error: LoadSettings carries on with an empty list, while a damaged layout
    // value makes it return FALSE.
    absent,
    damaged,
    present
};

StoredValue ReadStoredValue(CWinApp* pApp, LPCTSTR lpszSection, const CString& sEntry, std::vector<BYTE>& bytes)
{
    // LoadSettings reuses one vector for two values, so it is emptied first; an absent value must
    // not leave the bytes of the one before.
    bytes.clear();
    const int nSize = (int)pApp->GetProfileInt(lpszSection, sEntry + kSizeSuffix, -1);
    if (nSize == -1) return StoredValue::absent;
    LPBYTE pData = NULL;
    UINT nBytes = 0;
    if (!pApp->GetProfileBinary(lpszSection, sEntry, &pData, &nBytes)) return StoredValue::damaged;
    bytes.assign(pData, pData + nBytes);
    // GetProfileBinary allocates the block and leaves it to the caller, who frees it with delete[]
    // once it is copied.
    delete[] pData;
    // The sign is tested before the cast, which would turn a negative size into a huge one. A size
    // entry of 40 with a value of 36 bytes counts as damaged.
    return nSize >= 0 && (UINT)nSize == nBytes ? StoredValue::present : StoredValue::damaged;
}

// Runs a reading function over the bytes; false when it refuses them or anything is thrown.
template <typename F> bool ReadStream(std::vector<BYTE>& bytes, F read)
{
    bool bRead = false;
    BYTE empty = 0;
    // The file works directly on the caller's bytes without owning them. It is declared outside
    // the try block so that it outlives the archive, and an empty vector is replaced by the
    // address of a local byte with length 0.
    CMemFile file(bytes.empty() ? &empty : bytes.data(), (UINT)bytes.size());
    try
    {
        CBoundedArchive ar(&file);
        CSettingsReader reader(ar);
        bRead = read(ar, reader);
        // Abort lets go of the file without throwing, so nothing is left for the archive's
        // destructor to close.
        ar.Abort();
    }
    catch (CException* e)
    {
        // MFC exceptions are caught by pointer and must be released with Delete.
        e->Delete();
        bRead = false;
    }
    return bRead;
}

// On false the vector may be partly filled, so the caller has to drop it. An empty value is
// refused as well, because even the count is missing.
bool ParseButtons(std::vector<BYTE>& bytes, std::vector<SavedButton>& buttons)
{
    return ReadStream(bytes,
                      [&](CBoundedArchive&, CSettingsReader& reader)
                      {
                          int nCount = 0;
                          if (!reader.Count(nCount, kMinButtonRecord)) return false;
                          buttons.resize((size_t)nCount);
                          for (SavedButton& button : buttons)
                          {
                              if (!reader.Int(button.nID) || !reader.Int(button.nImage) ||
                                  !reader.Byte(button.nStyle) || !reader.Int(button.nHasText) ||
                                  !reader.String(button.sText))
                                  return false;
                          }
                          // Bytes left over mean that the count and the records do not agree, so
                          // the whole value is refused.
                          return reader.Left() == 0;
                      });
}

// The stored length must match exactly: two positions take 4 + 2 * 8 = 20 bytes.
bool ParsePositions(std::vector<BYTE>& bytes, std::vector<SavedPosition>& positions)
{
    return ReadStream(bytes,
                      [&](CBoundedArchive&, CSettingsReader& reader)
                      {
                          int nCount = 0;
                          if (!reader.Count(nCount, kPositionRecord)) return false;
                          positions.resize((size_t)nCount);
                          for (SavedPosition& position : positions)
                          {
                              if (!reader.Int(position.nIndex) || !reader.Int(position.nCtrlID)) return false;
                          }
                          return reader.Left() == 0;
                      });
}

// The bytes an archive wrote into a memory file.
std::vector<BYTE> TakeBytes(CMemFile& file)
{
    // The length has to be read before Detach, which takes the buffer away from the file and
    // leaves it empty.
    const UINT nLength = (UINT)file.GetLength();
    BYTE* pData = file.Detach();
    std::vector<BYTE> bytes(pData, pData + nLength);
    // CMemFile allocates with the malloc family, and after Detach the buffer belongs to the
    // caller, so free is the matching release.
    free(pData);
    return bytes;
}

// The size entry is written even when the value could not be, and success needs both. A value that
// does not fit its size entry is reported as damaged by ReadStoredValue.
BOOL WriteStoredValue(CWinApp* pApp, LPCTSTR lpszSection, const CString& sEntry, std::vector<BYTE>& bytes)
{
    BYTE empty = 0;
    const BOOL bWritten =
        pApp->WriteProfileBinary(lpszSection, sEntry, bytes.empty() ? &empty : bytes.data(), (UINT)bytes.size());
    return pApp->WriteProfileInt(lpszSection, sEntry + kSizeSuffix, (int)bytes.size()) && bWritten;
}

void SaveCatalogue(CWinApp* pApp, LPCTSTR lpszSection)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        CArray<int, int>& ids = OXCustomButtonIds();
        // The layout here must match LoadCatalogue: the count, then for each id five integers
        // followed by whatever the object itself writes. No length is stored for the object's
        // part.
        ar << (int)ids.GetSize();
        for (INT_PTR i = 0; i < ids.GetSize(); ++i)
        {
            _tagOXCUSTOMBUTTONDESCRIPTOR descriptor;
            OXCustomButtonCatalogue().Lookup(ids[i], descriptor);
            ar << descriptor.m_nID << descriptor.m_nWidth << descriptor.m_nHeight << descriptor.m_nFlags
               << descriptor.m_nImage;
            if (descriptor.m_pObject != NULL) descriptor.m_pObject->SaveState(ar);
        }
        // Closing flushes the archive's buffer into the file; taking the bytes earlier would lose
        // the end of the data.
        ar.Close();
    }
    std::vector<BYTE> bytes = TakeBytes(file);
    WriteStoredValue(pApp, lpszSection, kCatalogueEntry, bytes);
}

// Each entry updates its registered custom button; an id that is not registered ends the read
// (the object data after it has a length only its own object knows), keeping what was read.
void LoadCatalogue(CWinApp* pApp, LPCTSTR lpszSection)
{
    std::vector<BYTE> bytes;
    // An absent or damaged catalogue leaves the registered descriptions as they are.
    if (ReadStoredValue(pApp, lpszSection, kCatalogueEntry, bytes) != StoredValue::present) return;
    ReadStream(bytes,
               [](CBoundedArchive& ar, CSettingsReader& reader)
               {
                   int nCount = 0;
                   if (!reader.Count(nCount, kMinCatalogueRecord)) return false;
                   for (int i = 0; i < nCount; ++i)
                   {
                       int nID = 0, nWidth = 0, nHeight = 0, nFlags = 0, nImage = 0;
                       if (!reader.Int(nID) || !reader.Int(nWidth) || !reader.Int(nHeight) || !reader.Int(nFlags) ||
                           !reader.Int(nImage))
                           return false;
                       // Lookup fills a local copy, so the new values count only once SetAt puts
                       // them back.
                       _tagOXCUSTOMBUTTONDESCRIPTOR descriptor;
                       if (!OXCustomButtonCatalogue().Lookup(nID, descriptor) || descriptor.m_pObject == NULL)
                           return false;
                       // An object that reads past its data throws; the entries before it stay.
                       descriptor.m_pObject->LoadState(ar);
                       // The fields are set after LoadState has returned. If it throws, this entry
                       // keeps its old width, height, flags and image.
                       descriptor.m_nWidth = nWidth;
                       descriptor.m_nHeight = nHeight;
                       descriptor.m_nFlags = nFlags;
                       descriptor.m_nImage = nImage;
                       OXCustomButtonCatalogue().SetAt(nID, descriptor);
                   }
                   return true;
               });
}

// Without a registry key name MFC keeps the profile in an ini file, and there is no section key to
// open.
BOOL UsesRegistry(CWinApp* pApp) { return pApp->m_pszRegistryKey != NULL && pApp->m_pszProfileName != NULL; }

// Indexed like m_clrButtons, so the order must follow the colour indexes; a name moved here would
// load one colour into the place of another.
const TCHAR* const kColorEntries[OXCTB_CLR_COUNT] = {
    _T("DefaultTextColor"),   _T("HotTextColor"),   _T("SelectedTextColor"),   _T("CheckedTextColor"),
    _T("DefaultBkColor"),     _T("HotBkColor"),     _T("SelectedBkColor"),     _T("CheckedBkColor"),
    _T("DefaultBorderColor"), _T("HotBorderColor"), _T("SelectedBorderColor"), _T("CheckedBorderColor"),
};

} // namespace

/////////////////////////////////////////////////////////////////////////////
// Saving

BOOL COXCoolToolBar::SaveSettings(LPCTSTR lpszProfileName, LPCTSTR lpszValueName, BOOL bProperties)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || m_hWnd == NULL || lpszProfileName == NULL || lpszValueName == NULL) return FALSE;
    CString sButtonsEntry, sPositionsEntry;
    // A bar saved under the value name Main gets the entries Main_ButtonsSettings and
    // Main_CustomButtonsPositions, so several bars can share a section.
    sButtonsEntry.Format(_T("%s_ButtonsSettings"), lpszValueName);
    sPositionsEntry.Format(_T("%s_CustomButtonsPositions"), lpszValueName);

    if (IsCustomizable(TRUE) || IsCustomizable(FALSE))
    {
        // The control keeps its own state under a registry key: an ini file cannot hold it.
        if (!UsesRegistry(pApp)) return FALSE;
        HKEY hKey = pApp->GetSectionKey(_T(""));
        // Both refusals come before the first write, so neither the catalogue nor the properties
        // are saved in that case.
        if (hKey == NULL) return FALSE;

        const int nCount = GetCount();
        CMemFile buttonsFile(1024);
        {
            CArchive ar(&buttonsFile, CArchive::store, 4096);
            ar << nCount;
            for (int i = 0; i < nCount; ++i)
            {
                TBBUTTON button = {};
                DefWindowProc(TB_GETBUTTON, i, (LPARAM)&button);
                CString sText = GetButtonText(i);
                // The flag is taken before the lookup, because sText may then be replaced by the
                // hidden text. A button with no text at all stores 0 and an empty string.
                const int nHasText = sText.IsEmpty() ? 0 : 1;
                if (nHasText == 0) m_mapHiddenTexts.Lookup((UINT)button.idCommand, sText);
                ar << button.idCommand << button.iBitmap << button.fsStyle << nHasText << sText;
            }
            ar.Close();
        }
        std::vector<BYTE> buttons = TakeBytes(buttonsFile);
        WriteStoredValue(pApp, lpszProfileName, sButtonsEntry, buttons);

        CMemFile positionsFile(1024);
        {
            CArchive ar(&positionsFile, CArchive::store, 4096);
            // The count comes from the map but the records from the loop over the bar.
            // ParsePositions wants them to agree, so the map's keys must all be indexes of buttons
            // on the bar.
            ar << (int)m_mapCustomButtons.GetCount();
            for (int i = 0; i < nCount; ++i)
            {
                OXCUSTOMBUTTONDESCRIPTOR descriptor;
                if (!m_mapCustomButtons.Lookup(i, descriptor)) continue;
                CWnd* pWnd = descriptor.m_pObject != NULL ? descriptor.m_pObject->GetButtonWnd() : NULL;
                // The id of a live window wins over the one in the descriptor. LoadSettings
                // chooses its key by the same rule; if the two differed, the saved positions would
                // not find their objects.
                const int nCtrlID = pWnd != NULL && ::IsWindow(pWnd->m_hWnd) ? pWnd->GetDlgCtrlID() : descriptor.m_nID;
                ar << i << nCtrlID;
            }
            ar.Close();
        }
        std::vector<BYTE> positions = TakeBytes(positionsFile);
        WriteStoredValue(pApp, lpszProfileName, sPositionsEntry, positions);

        GetToolBarCtrl().SaveState(hKey, lpszProfileName, lpszValueName);
        ::RegCloseKey(hKey);
    }

    if (!s_bCatalogueSaved)
    {
        // Set before the write, so later bars skip the catalogue whatever became of this attempt.
        s_bCatalogueSaved = TRUE;
        SaveCatalogue(pApp, lpszProfileName);
    }

    if (bProperties)
    {
        CString sSection;
        // The look goes into a section of its own: Bars and Main give Bars_Main.
        sSection.Format(_T("%s_%s"), lpszProfileName, lpszValueName);
        pApp->WriteProfileInt(sSection, _T("Cool"), m_bCool);
        pApp->WriteProfileInt(sSection, _T("Gripper"), (m_dwStyle & CBRS_GRIPPER) != 0);
        pApp->WriteProfileInt(sSection, _T("Separator"), m_bDrawSeparators);
        pApp->WriteProfileInt(sSection, _T("Flat"), (GetStyle() & TBSTYLE_FLAT) != 0);
        pApp->WriteProfileInt(sSection, _T("List"), (GetStyle() & TBSTYLE_LIST) != 0);
        pApp->WriteProfileInt(sSection, _T("DropDownArrow"), IsDropDownArrowStyle());
        pApp->WriteProfileInt(sSection, _T("Indent"), m_nIndent);
        for (int i = 0; i < OXCTB_CLR_COUNT; ++i)
            pApp->WriteProfileInt(sSection, kColorEntries[i], (int)m_clrButtons[i]);
        pApp->WriteProfileInt(sSection, _T("TextType"), m_nTextType);
        pApp->WriteProfileInt(sSection, _T("TextRows"), (int)SendMessage(TB_GETTEXTROWS, 0, 0));
        pApp->WriteProfileInt(sSection, _T("MinButtonsWidth"), m_nMinButtonWidth);
        pApp->WriteProfileInt(sSection, _T("MaxButtonsWidth"), m_nMaxButtonWidth);
        pApp->WriteProfileInt(sSection, _T("Customizable"), IsCustomizable(TRUE));
    }
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Loading

BOOL COXCoolToolBar::LoadSettings(LPCTSTR lpszProfileName, LPCTSTR lpszValueName, BOOL bProperties)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || m_hWnd == NULL || lpszProfileName == NULL || lpszValueName == NULL) return FALSE;
    CString sButtonsEntry, sPositionsEntry;
    sButtonsEntry.Format(_T("%s_ButtonsSettings"), lpszValueName);
    sPositionsEntry.Format(_T("%s_CustomButtonsPositions"), lpszValueName);

    BOOL bSizesChanged = FALSE;
    // The properties come first because Customizable is among them, and the layout part below runs
    // only if IsCustomizable agrees.
    if (bProperties)
    {
        CString sSection;
        sSection.Format(_T("%s_%s"), lpszProfileName, lpszValueName);
        auto value = [&](LPCTSTR lpszEntry)
        {
            // -1 stands for a missing entry, so a setting stored as -1, such as a colour with all
            // bits set, leaves the current one in place.
            return (int)pApp->GetProfileInt(sSection, lpszEntry, -1);
        };
        int n = value(_T("Customizable"));
        if (n != -1) SetCustomizable(n, TRUE);
        if ((n = value(_T("Cool"))) != -1) m_bCool = n;
        if ((n = value(_T("Gripper"))) != -1)
            SetBarStyle(n ? (GetBarStyle() | CBRS_GRIPPER) : (GetBarStyle() & ~CBRS_GRIPPER));
        if ((n = value(_T("Separator"))) != -1) m_bDrawSeparators = n;
        if ((n = value(_T("Flat"))) != -1) ModifyStyle(n ? 0 : TBSTYLE_FLAT, n ? TBSTYLE_FLAT : 0);
        if ((n = value(_T("List"))) != -1)
        {
            ModifyStyle(n ? 0 : TBSTYLE_LIST, n ? TBSTYLE_LIST : 0);
            // Changes that affect the button size are only noted here, so that the sizes are
            // worked out once, after the layout is back.
            bSizesChanged = TRUE;
        }
        if ((n = value(_T("DropDownArrow"))) != -1) SetDropDownArrow(n);
        if ((n = value(_T("Indent"))) != -1) SetIndent(n);
        for (int i = 0; i < OXCTB_CLR_COUNT; ++i)
            if ((n = value(kColorEntries[i])) != -1) m_clrButtons[i] = (COLORREF)n;
        if ((n = value(_T("TextType"))) != -1 && n != m_nTextType)
        {
            // Texts shown so far go before the bar stops managing them.
            if (n == TTID_NOTSET) SetButtonTextFromID(0, 0xFFFF, TTID_NONE);
            SetButtonTextFromID(0, 0xFFFF, n);
            bSizesChanged = TRUE;
        }
        if ((n = value(_T("TextRows"))) != -1 && n != (int)SendMessage(TB_GETTEXTROWS, 0, 0))
        {
            SendMessage(TB_SETMAXTEXTROWS, n, 0);
            bSizesChanged = TRUE;
        }
        if ((n = value(_T("MinButtonsWidth"))) != -1 && n != m_nMinButtonWidth)
            SetButtonsMinMaxWidth(n, m_nMaxButtonWidth);
        if ((n = value(_T("MaxButtonsWidth"))) != -1 && n != m_nMaxButtonWidth)
        {
            // The minimum passed on is the member as it stands after the step above, so a newly
            // loaded minimum is not undone.
            SetButtonsMinMaxWidth(m_nMinButtonWidth, n);
            bSizesChanged = TRUE;
        }
    }

    // The catalogue has to be read before the positions below are used, since they take their
    // descriptors from it.
    if (!s_bCatalogueLoaded)
    {
        s_bCatalogueLoaded = TRUE;
        LoadCatalogue(pApp, lpszProfileName);
    }

    if (IsCustomizable(TRUE) || IsCustomizable(FALSE))
    {
        HKEY hKey = UsesRegistry(pApp) ? pApp->GetSectionKey(_T("")) : NULL;
        if (hKey == NULL) return FALSE;
        // Both layout values are read whole before anything of the layout changes.
        std::vector<BYTE> bytes;
        std::vector<SavedButton> buttons;
        std::vector<SavedPosition> positions;
        const StoredValue buttonsValue = ReadStoredValue(pApp, lpszProfileName, sButtonsEntry, bytes);
        // A missing value is not damage: its vector stays empty and the loops over it do nothing.
        BOOL bDamaged = buttonsValue == StoredValue::damaged ||
                        (buttonsValue == StoredValue::present && !ParseButtons(bytes, buttons));
        const StoredValue positionsValue = ReadStoredValue(pApp, lpszProfileName, sPositionsEntry, bytes);
        const UINT nPositionsSize = (UINT)bytes.size();
        // Once the first value has proved damaged the second is not parsed, as nothing of either
        // would be used.
        bDamaged = bDamaged || positionsValue == StoredValue::damaged ||
                   (positionsValue == StoredValue::present && !ParsePositions(bytes, positions));
        if (bDamaged)
        {
            ::RegCloseKey(hKey);
            return FALSE;
        }

        // Stays set while buttons are deleted, restored and inserted. No path returns before it is
        // cleared further down, and a return added in between would leave it on.
        m_bSuppressBookkeeping = TRUE;
        // Custom buttons leave the bar before the control restores its buttons; their objects
        // go back where the saved positions want them.
        CMap<int, int, COXCustomButton*, COXCustomButton*> noted;
        if (positionsValue == StoredValue::present && nPositionsSize > 0)
        {
            // Going backwards keeps the indexes still to be visited valid, and they are the map's
            // keys. With custom buttons at 1 and 3, deleting 3 first leaves 1 where it was.
            for (int i = GetCount() - 1; i >= 0; --i)
            {
                OXCUSTOMBUTTONDESCRIPTOR descriptor;
                if (!m_mapCustomButtons.Lookup(i, descriptor)) continue;
                CWnd* pWnd = descriptor.m_pObject != NULL ? descriptor.m_pObject->GetButtonWnd() : NULL;
                const int nCtrlID = pWnd != NULL && ::IsWindow(pWnd->m_hWnd) ? pWnd->GetDlgCtrlID() : descriptor.m_nID;
                // A temporary object is noted as NULL, so it is not put back; its position takes
                // the InsertCustomButton branch instead.
                noted.SetAt(nCtrlID, descriptor.m_pObject != NULL && !descriptor.m_pObject->IsTemporary()
                                         ? descriptor.m_pObject
                                         : NULL);
                SendMessage(TB_DELETEBUTTON, i, 0);
            }
        }
        GetToolBarCtrl().RestoreState(hKey, lpszProfileName, lpszValueName);
        ::RegCloseKey(hKey);

        for (const SavedButton& saved : buttons)
        {
            if (saved.nStyle & TBSTYLE_SEP) continue;
            // Buttons are matched by command, not by place in the list, because restoring the
            // control's state may have put them in another order. A command no longer on the bar
            // is skipped.
            const int nIndex = CommandToIndex((UINT)saved.nID);
            if (nIndex == -1) continue;
            UINT nID = 0, nStyle = 0;
            int iImage = 0;
            GetButtonInfo(nIndex, nID, nStyle, iImage);
            // The saved style fills the low word while the high word, the button's state, stays
            // that of the live button: 0x10 saved and 0x00200000 live give 0x00200010.
            SetButtonInfo(nIndex, (UINT)saved.nID, MAKELONG(saved.nStyle, HIWORD(nStyle)), saved.nImage);
            if (saved.nHasText)
                SetButtonText(nIndex, saved.sText);
            else
            {
                if (!GetButtonText(nIndex).IsEmpty()) SetButtonText(nIndex, _T(""));
                if (!saved.sText.IsEmpty())
                {
                    CString sHidden = saved.sText;
                    // The text goes back to the map where SaveSettings looks for it, so a hidden
                    // text survives a further save.
                    m_mapHiddenTexts.SetAt((UINT)saved.nID, sHidden);
                }
            }
        }

        // SaveSettings writes the positions in rising order, so each insertion lands on its final
        // index: 1 goes in before 3 and is already counted when 3 is placed.
        for (const SavedPosition& saved : positions)
        {
            COXCustomButton* pObject = NULL;
            _tagOXCUSTOMBUTTONDESCRIPTOR descriptor;
            // The bar's own object is used again only if its window still exists and the catalogue
            // knows its id; otherwise the button is built from the registered one.
            if (noted.Lookup(saved.nCtrlID, pObject) && pObject != NULL && pObject->GetButtonWnd() != NULL &&
                ::IsWindow(pObject->GetButtonWnd()->m_hWnd) &&
                OXCustomButtonCatalogue().Lookup(saved.nCtrlID, descriptor))
            {
                // An index equal to the count is allowed and appends: with 5 buttons, 0 to 5 are
                // valid. A position skipped here stays in noted, so its window is hidden at the
                // end.
                if (saved.nIndex < 0 || saved.nIndex > GetCount()) continue;
                const TBBUTTON separator = SeparatorButton();
                if (!SendMessage(TB_INSERTBUTTONA, saved.nIndex, (LPARAM)&separator)) continue;
                // The catalogue's description with this bar's own object.
                descriptor.m_pObject = pObject;
                m_mapCustomButtons.SetAt(saved.nIndex, descriptor);
                // Taking the id out of noted keeps the loop below from hiding this window, and a
                // second position with the same id goes to the other branch.
                noted.RemoveKey(saved.nCtrlID);
                UpdateCustomButton(saved.nIndex);
            }
            else
            {
                InsertCustomButton(saved.nIndex, OXFindRegisteredCustomButton(saved.nCtrlID), WS_CHILD | WS_VISIBLE, 0,
                                   AfxRegisterWndClass(CS_DBLCLKS), _T(""));
            }
        }
        // Windows whose buttons did not come back show over nothing.
        POSITION pos = noted.GetStartPosition();
        while (pos != NULL)
        {
            int nCtrlID = 0;
            COXCustomButton* pObject = NULL;
            noted.GetNextAssoc(pos, nCtrlID, pObject);
            // Entries noted as NULL have no window to hide.
            CWnd* pWnd = pObject != NULL ? pObject->GetButtonWnd() : NULL;
            if (pWnd != NULL && ::IsWindow(pWnd->m_hWnd)) pWnd->ShowWindow(SW_HIDE);
        }
        SetButtonTextFromID(0, 0xFFFF, m_nTextType);
    }
    m_bSuppressBookkeeping = FALSE;

    if (bSizesChanged)
    {
        // Without text rows the button size follows from the image plus a margin of 7 by 6: an
        // image of 16 by 15 gives a button of 23 by 21.
        if (SendMessage(TB_GETTEXTROWS, 0, 0) != 0)
            UpdateSizes();
        else
        {
            SetSizes(CSize(m_sizeImage.cx + 7, m_sizeImage.cy + 6), m_sizeImage);
            SendMessage(TB_AUTOSIZE, 0, 0);
        }
        UpdateLayout(TRUE, FALSE);
    }
    else
        UpdateCustomButtons(0, -1);
    return TRUE;
}
