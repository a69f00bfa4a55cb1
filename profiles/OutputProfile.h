// OutputProfile.h - the output-profile records: parameter rows, parameter lists, quick-quality
// presets, one profile, and one profile category.
#pragma once

#include <afx.h>
#include <afxtempl.h>

class CMarkup;

// One row of a parameter list.
struct struValueListItem
{
    int m_nIndex;       // row number within its list, 0-based
    CString m_strValue; // the value the encoder is given and the dialogs show

    struValueListItem() : m_nIndex(0) {}
    struValueListItem(int nIndex, const CString& strValue) : m_nIndex(nIndex), m_strValue(strValue) {}
};

// One quick-quality preset.
struct struQuickSettingItem
{
    int m_nID;         // equal to its row number
    CString m_strName; // shown in the quick-quality list
    int m_nVB;         // row of the video bit-rate list it selects
    int m_nAB;         // row of the audio bit-rate list it selects

    struQuickSettingItem() : m_nID(0), m_nVB(0), m_nAB(0) {}
    struQuickSettingItem(int nID, const CString& strName, int nVB, int nAB)
        : m_nID(nID), m_strName(strName), m_nVB(nVB), m_nAB(nAB)
    {
    }
};

// Style values of a list: fixed lists are shown disabled, selectable ones enabled.
enum
{
    PROFILE_LIST_FIXED = 1,
    PROFILE_LIST_SELECTABLE = 5
};

// One parameter of a profile. m_nCount is the number of rows the file declares; a file may
// declare more than it holds, so users of the list bound themselves by GetRowCount().
class ValueList
{
public:
    ValueList();
    ~ValueList();

    // Positioned on a parameter element: reads the declared row, count, style and the rows.
    // FALSE when the declared count is negative.
    BOOL Read(CMarkup& xml);

    // Rows actually held (never more than the declared count).
    int GetRowCount() const;
    // The row at that position, NULL outside the rows held.
    const struValueListItem* GetRow(int nRow) const;
    // Makes a copy of that row current; FALSE (nothing changed) outside the rows held.
    BOOL SelectRow(int nRow);
    // Appends a row numbered by its position.
    void AddRow(const CString& strValue);
    void RemoveAll();

    int m_nCount;
    int m_nStyle;
    struValueListItem m_current;
    struValueListItem m_default;
    CArray<struValueListItem*, struValueListItem*> m_items;

private:
    ValueList(const ValueList&) = delete;
    ValueList& operator=(const ValueList&) = delete;
};

// The quick-quality presets of a profile.
class QuickSettings
{
public:
    QuickSettings();
    ~QuickSettings();

    // With "quicksettings" entered: reads its "quicksetting" and every preset row, then leaves
    // "quicksettings". FALSE when there is no "quicksetting" (the profile then has no presets).
    BOOL Read(CMarkup& xml);

    int GetRowCount() const;
    const struQuickSettingItem* GetRow(int nRow) const;
    BOOL SelectRow(int nRow);
    void AddRow(const CString& strName, int nVB, int nAB);
    void RemoveAll();

    int m_nCount;
    int m_nStyle;
    struQuickSettingItem m_current;
    struQuickSettingItem m_default;
    CArray<struQuickSettingItem*, struQuickSettingItem*> m_items;

private:
    QuickSettings(const QuickSettings&) = delete;
    QuickSettings& operator=(const QuickSettings&) = delete;
};

// m_nCategory of a profile whose ProfileType matched no category.
enum
{
    PROFILE_NO_CATEGORY = -1
};

// One output profile.
class AVOutputProfile
{
public:
    // An empty profile: empty lists and texts, volume 100, no category.
    AVOutputProfile();
    // Reads a profile file; throws a CFileException (the loader catches it) when the file is bad.
    explicit AVOutputProfile(const CString& strPath);
    ~AVOutputProfile();

    // Rows for each list (audio bit-rate before audio codec, TV mode last, after the volume).
    // A row outside a list leaves that list's current row; the volume is always set.
    void SetSelections(int nVideoCodec, int nVideoSize, int nVideoBitrate, int nFrameRate, int nAudioBitrate,
                       int nAudioCodec, int nSampleRate, int nChannels, int nAspect, float fVolume, int nTvMode);

    QuickSettings m_quickSettings;
    ValueList m_videoCodec;
    ValueList m_videoSize;
    ValueList m_videoBitrate;
    ValueList m_frameRate;
    ValueList m_tvMode;
    ValueList m_audioCodec;
    ValueList m_audioBitrate;
    ValueList m_sampleRate;
    ValueList m_channels;
    ValueList m_aspect;
    float m_fVolume;
    CString m_strFormat;
    CString m_strExt;
    CString m_strDescLong;
    CString m_strDescShort;
    int m_nID;
    int m_nCategory;
    CString m_strProfileType;
    int m_nProfileIcon;

private:
    void ReadFile(const CString& strPath);

    AVOutputProfile(const AVOutputProfile&) = delete;
    AVOutputProfile& operator=(const AVOutputProfile&) = delete;
};

// One profile category.
struct AVOutputProfileTypeData
{
    int m_nID;
    CString m_strName;
    int m_nIconIndex;
    int m_nProfileIDStart;
    int m_bUsed; // shown: at least one profile matched (category 0 always, 17 never)

    AVOutputProfileTypeData() : m_nID(0), m_nIconIndex(0), m_nProfileIDStart(0), m_bUsed(0) {}
    AVOutputProfileTypeData(int nID, const CString& strName, int nIconIndex, int nProfileIDStart)
        : m_nID(nID), m_strName(strName), m_nIconIndex(nIconIndex), m_nProfileIDStart(nProfileIDStart), m_bUsed(0)
    {
    }
};

// Reads a profile XML file (UTF-16 LE with FF FE, else 8-bit ANSI text) into the reader.
// Logs and returns FALSE when the file cannot be read, holds binary data or does not parse.
BOOL LoadProfileXmlDocument(const CString& strPath, CMarkup& xml);

// Text to int as the profile files need it: leading white space, an optional sign, digits;
// stops at the first other character; no digits give 0; saturates instead of overflowing.
int ProfileTextToInt(const CString& strText);
