// afxcmn.h - the common controls of the MFC-compatible layer: CImageList, CSliderCtrl,
// CProgressCtrl, CAnimateCtrl, CSpinButtonCtrl, CToolTipCtrl, CListCtrl, CTreeCtrl, CHeaderCtrl, CTabCtrl,
// CComboBoxEx.
// Thin wrappers over the controls' messages; owner-drawn list, header and tab controls get
// their WM_DRAWITEM back from the parent through reflection (DrawItem).
#pragma once
#include "afxwin.h"
#include <commctrl.h>

// Declared ahead because CSliderCtrl passes CToolTipCtrl pointers before the class is defined.
// That is also why its GetToolTips and SetToolTips have no inline bodies, unlike those of the tree
// and tab controls, which come after the definition.
class CToolTipCtrl;

/////////////////////////////////////////////////////////////////////////////
// CImageList

class CImageList : public CObject
{
    DECLARE_DYNCREATE(CImageList)
public:
    // The wrapped handle and the only state of the object. Since the destructor destroys an
    // attached list, two CImageList objects must not both hold the same handle as owners.
    HIMAGELIST m_hImageList;

    CImageList();
    virtual ~CImageList(); // destroys an attached image list

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // From a bitmap resource cut into cx-wide images; crMask marks the transparent colour
    // (CLR_NONE: no mask).
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask);
    // Image nImage2 of imagelist2 drawn over image nImage1 of imagelist1 at (dx, dy).
    BOOL Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx, int dy);
    BOOL Create(CImageList* pImageList); // a copy

    // Reads the member through this, so it needs a real object. For a pointer that may be NULL use
    // GetSafeHandle.
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const; // NULL through a NULL pointer
    // As in MFC, the answer may be a temporary wrapper made through the CHandleMapTraits
    // specialisation below. Use it at once and don't store the pointer, because temporary wrappers
    // go away with DeleteTempMap.
    static CImageList* PASCAL FromHandle(HIMAGELIST hImageList);
    static CImageList* PASCAL FromHandlePermanent(HIMAGELIST hImageList);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HIMAGELIST hImageList);
    // Gives up ownership: call it when the handle must outlive this object, since otherwise the
    // destructor takes the image list down with it.
    HIMAGELIST Detach();
    BOOL DeleteImageList();
    BOOL SetImageCount(UINT uNewCount);

    int GetImageCount() const;
    COLORREF SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const;
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const;

    // Adds an image (or a strip of images as wide as the bitmap) and answers the index of the first.
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int Add(HICON hIcon);
    // Later images move down by one, so indexes kept elsewhere go stale: after Remove(2) on a list
    // of five, the former image 3 is image 2.
    BOOL Remove(int nImage); // -1 removes every image
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    int Replace(int nImage, HICON hIcon);
    HICON ExtractIcon(int nImage); // the caller destroys the icon
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    BOOL DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle);
    BOOL DrawIndirect(IMAGELISTDRAWPARAMS* pimldp);
    // nOverlay is a one-based overlay number, not an image index. Drawing then selects it with
    // INDEXTOOVERLAYMASK(nOverlay) in the style, so the same image can be laid over many others.
    BOOL SetOverlayImage(int nImage, int nOverlay);
    // With ILCF_MOVE the source image stays where it is and the destination becomes a second copy
    // of it. ILCF_SWAP exchanges the two images instead.
    BOOL Copy(int iDst, int iSrc, UINT uFlags = ILCF_MOVE);
    BOOL Copy(int iDst, CImageList* pSrc, int iSrc, UINT uFlags = ILCF_MOVE);

    // Dragging
    BOOL BeginDrag(int nImage, CPoint ptHotSpot);
    // The system keeps one drag image at a time rather than one per list, which is why this and
    // most of the calls below are static. The usual order is BeginDrag, DragEnter, DragMove for
    // each mouse move, DragLeave and finally EndDrag.
    static void PASCAL EndDrag();
    static BOOL PASCAL DragMove(CPoint pt);
    BOOL SetDragCursorImage(int nDrag, CPoint ptHotSpot);
    // Hide the drag image with FALSE before repainting what lies under it and show it again with
    // TRUE. Painting while it is visible leaves remnants of it on the screen.
    static BOOL PASCAL DragShowNolock(BOOL bShow);
    static CImageList* PASCAL GetDragImage(LPPOINT lpPoint, LPPOINT lpPointHotSpot);
    // The point is relative to the upper left corner of the whole window, borders and caption
    // included, not to its client area. The window stays locked against updates until DragLeave,
    // so each call needs its counterpart.
    static BOOL PASCAL DragEnter(CWnd* pWndLock, CPoint point);
    static BOOL PASCAL DragLeave(CWnd* pWndLock);
};

// Tells the handle map how to make and drop temporary CImageList objects. A temporary only borrows
// a handle that a control or other code owns, while ~CImageList destroys an attached list, so any
// change to DeleteTemporary has to respect that difference.
template <> struct CHandleMapTraits<CImageList, HIMAGELIST>
{
    static CImageList* CreateTemporary(HIMAGELIST h);
    static void DeleteTemporary(CImageList* p);
};

/////////////////////////////////////////////////////////////////////////////
// CSliderCtrl (trackbar)

class CSliderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    // Construction makes no window. The messages below have a receiver only once Create or
    // CreateEx has run or an existing control has been attached; the other control classes here
    // follow the same two steps.
    CSliderCtrl() {}
    virtual ~CSliderCtrl();
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Values such as this one live in the control, not in the object. The getters ask afresh on
    // each call, so they also see changes made by messages sent from elsewhere.
    int GetLineSize() const { return (int)SendMessage(TBM_GETLINESIZE, 0, 0); }
    int SetLineSize(int nSize) { return (int)SendMessage(TBM_SETLINESIZE, 0, nSize); }
    int GetPageSize() const { return (int)SendMessage(TBM_GETPAGESIZE, 0, 0); }
    int SetPageSize(int nSize) { return (int)SendMessage(TBM_SETPAGESIZE, 0, nSize); }
    int GetRangeMax() const { return (int)SendMessage(TBM_GETRANGEMAX, 0, 0); }
    int GetRangeMin() const { return (int)SendMessage(TBM_GETRANGEMIN, 0, 0); }
    void GetRange(int& nMin, int& nMax) const
    {
        nMin = GetRangeMin();
        nMax = GetRangeMax();
    }
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMIN, bRedraw, nMin); }
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMAX, bRedraw, nMax); }
    // Sends two messages rather than TBM_SETRANGE, which would squeeze both ends into 16 bits
    // each. SetRange(0, 100000, TRUE) sets the minimum to 0 without drawing, then the maximum to
    // 100000 with a redraw, so the control is painted for the finished range only.
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE)
    {
        SetRangeMin(nMin, FALSE);
        SetRangeMax(nMax, bRedraw);
    }
    void GetSelection(int& nMin, int& nMax) const
    {
        nMin = (int)SendMessage(TBM_GETSELSTART, 0, 0);
        nMax = (int)SendMessage(TBM_GETSELEND, 0, 0);
    }
    // The start is sent with a FALSE redraw flag and the end with TRUE, so one repaint shows both.
    // The trackbar has a selection range only with the TBS_ENABLESELRANGE style.
    void SetSelection(int nMin, int nMax)
    {
        SendMessage(TBM_SETSELSTART, FALSE, nMin);
        SendMessage(TBM_SETSELEND, TRUE, nMax);
    }
    void ClearSel(BOOL bRedraw = FALSE) { SendMessage(TBM_CLEARSEL, bRedraw, 0); }
    void GetChannelRect(LPRECT lprc) const { SendMessage(TBM_GETCHANNELRECT, 0, (LPARAM)lprc); }
    void GetThumbRect(LPRECT lprc) const { SendMessage(TBM_GETTHUMBRECT, 0, (LPARAM)lprc); }
    int GetThumbLength() const { return (int)SendMessage(TBM_GETTHUMBLENGTH, 0, 0); }
    void SetThumbLength(int nLength) { SendMessage(TBM_SETTHUMBLENGTH, nLength, 0); }
    int GetPos() const { return (int)SendMessage(TBM_GETPOS, 0, 0); }
    void SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, nPos); }
    UINT GetNumTics() const { return (UINT)SendMessage(TBM_GETNUMTICS, 0, 0); }
    // Points to memory of the control, so the caller must not free it. The first and last tick
    // marks are not in the array, which therefore holds GetNumTics() - 2 entries.
    DWORD* GetTicArray() const { return (DWORD*)SendMessage(TBM_GETPTICS, 0, 0); }
    // Answers a position in the slider's range, while GetTicPos answers a client coordinate in
    // pixels. Both take a zero-based index that leaves out the first and last tick marks, and both
    // give -1 for an index that does not exist.
    int GetTic(int nTic) const { return (int)SendMessage(TBM_GETTIC, nTic, 0); }
    int GetTicPos(int nTic) const { return (int)SendMessage(TBM_GETTICPOS, nTic, 0); }
    BOOL SetTic(int nTic) { return (BOOL)SendMessage(TBM_SETTIC, 0, nTic); }
    void SetTicFreq(int nFreq) { SendMessage(TBM_SETTICFREQ, nFreq, 0); }
    void ClearTics(BOOL bRedraw = FALSE) { SendMessage(TBM_CLEARTICS, bRedraw, 0); }
    // fLocation TRUE means the buddy to the left of a horizontal slider or above a vertical one,
    // FALSE the one to the right or below. SetBuddy uses the same rule and answers the buddy that
    // was there before.
    CWnd* GetBuddy(BOOL fLocation = TRUE) const
    {
        return CWnd::FromHandle((HWND)SendMessage(TBM_GETBUDDY, fLocation, 0));
    }
    CWnd* SetBuddy(CWnd* pWndBuddy, BOOL fLocation = TRUE)
    {
        return CWnd::FromHandle((HWND)SendMessage(TBM_SETBUDDY, fLocation, (LPARAM)pWndBuddy->GetSafeHwnd()));
    }
    CToolTipCtrl* GetToolTips() const;
    void SetToolTips(CToolTipCtrl* pWndTip);
    int SetTipSide(int nLocation) { return (int)SendMessage(TBM_SETTIPSIDE, nLocation, 0); }
    // Sends the control its own position. TBM_SETPOS stores a value outside the range as the
    // nearest end, so a position of 80 in a range of 0 to 50 would become 50. The FALSE flag means
    // that no redraw is asked for.
    void VerifyPos() { SendMessage(TBM_SETPOS, FALSE, GetPos()); }
};

/////////////////////////////////////////////////////////////////////////////
// CProgressCtrl

class CProgressCtrl : public CWnd
{
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl() {}
    virtual ~CProgressCtrl();
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Both ends share one LPARAM as 16-bit words. Larger ranges need SetRange32: 100000 converted
    // to short becomes -31072.
    void SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
    void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, (WPARAM)nLower, (LPARAM)nUpper); }
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const { return (int)SendMessage(PBM_GETPOS, 0, 0); }
    // Like SetPos and StepIt, answers the position before the change. Ask GetPos for the new one.
    int OffsetPos(int nPos) { return (int)SendMessage(PBM_DELTAPOS, nPos, 0); }
    int SetPos(int nPos) { return (int)SendMessage(PBM_SETPOS, nPos, 0); }
    int SetStep(int nStep) { return (int)SendMessage(PBM_SETSTEP, nStep, 0); }
    // Moves by the amount given to SetStep, or by 10 if none was set. A step past the maximum
    // starts over from the beginning of the range instead of stopping at the end.
    int StepIt() { return (int)SendMessage(PBM_STEPIT, 0, 0); }
    COLORREF SetBkColor(COLORREF clrNew) { return (COLORREF)SendMessage(PBM_SETBKCOLOR, 0, (LPARAM)clrNew); }
    COLORREF SetBarColor(COLORREF clrBar) { return (COLORREF)SendMessage(PBM_SETBARCOLOR, 0, (LPARAM)clrBar); }
    // Works only on a bar created with PBS_MARQUEE. nInterval is the time between animation steps
    // in milliseconds, and 0 selects the control's default.
    BOOL SetMarquee(BOOL fMarqueeMode, int nInterval)
    {
        return (BOOL)SendMessage(PBM_SETMARQUEE, fMarqueeMode, nInterval);
    }
};

/////////////////////////////////////////////////////////////////////////////
// CAnimateCtrl (AVI clip player)

class CAnimateCtrl : public CWnd
{
    DECLARE_DYNAMIC(CAnimateCtrl)
public:
    CAnimateCtrl() {}
    virtual ~CAnimateCtrl();
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // A clip from a file, or from an "AVI" resource of the control's module.
    BOOL Open(LPCTSTR lpszFileName) { return (BOOL)SendMessage(ACM_OPEN, 0, (LPARAM)lpszFileName); }
    // ACM_OPEN takes a name or a resource number in the same parameter. MAKEINTRESOURCE produces a
    // pointer value whose upper bits are zero, and that is how the control tells the two apart.
    BOOL Open(UINT nID) { return (BOOL)SendMessage(ACM_OPEN, 0, (LPARAM)MAKEINTRESOURCE(nID)); }
    // Frames nFrom to nTo (0xFFFF: the last), nRep times (-1: until stopped).
    BOOL Play(UINT nFrom, UINT nTo, UINT nRep)
    {
        // The repeat count travels in WPARAM and the frames as two 16-bit words in LPARAM, the
        // first frame in the low one. Play(0, 0xFFFF, (UINT)-1) thus sends 0xFFFF0000 and loops
        // over the whole clip.
        return (BOOL)SendMessage(ACM_PLAY, (WPARAM)nRep, MAKELPARAM(nFrom, nTo));
    }
    BOOL Stop() { return (BOOL)SendMessage(ACM_STOP, 0, 0); }
    // ACM_OPEN with a null name closes the current clip. The cast picks the overload: a bare NULL
    // is an integer zero that would fit the UINT version as well as the pointer one.
    BOOL Close() { return Open((LPCTSTR)NULL); }
    // Plays a one-frame range once, which leaves the control showing that frame.
    BOOL Seek(UINT nTo) { return Play(nTo, nTo, 1); }
};

/////////////////////////////////////////////////////////////////////////////
// CSpinButtonCtrl (up-down)

class CSpinButtonCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl() {}
    virtual ~CSpinButtonCtrl();
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL SetAccel(int nAccel, UDACCEL* pAccel) { return (BOOL)SendMessage(UDM_SETACCEL, nAccel, (LPARAM)pAccel); }
    UINT GetAccel(int nAccel, UDACCEL* pAccel) const { return (UINT)SendMessage(UDM_GETACCEL, nAccel, (LPARAM)pAccel); }
    int SetBase(int nBase) { return (int)SendMessage(UDM_SETBASE, nBase, 0); }
    UINT GetBase() const { return (UINT)SendMessage(UDM_GETBASE, 0, 0); }
    CWnd* SetBuddy(CWnd* pWndBuddy)
    {
        return CWnd::FromHandle((HWND)SendMessage(UDM_SETBUDDY, (WPARAM)pWndBuddy->GetSafeHwnd(), 0));
    }
    CWnd* GetBuddy() const { return CWnd::FromHandle((HWND)SendMessage(UDM_GETBUDDY, 0, 0)); }
    // 16-bit position; the high word is non-zero when the buddy's text is not a number.
    int SetPos(int nPos) { return (short)LOWORD(SendMessage(UDM_SETPOS, 0, MAKELPARAM(nPos, 0))); }
    // Passes on the packed answer: the position in the low word and the error mark in the high
    // word. A position of -5 arrives as 0xFFFB in the low word, so a caller that expects negative
    // values takes (short)LOWORD of the result or calls GetPos32.
    int GetPos() const { return (int)SendMessage(UDM_GETPOS, 0, 0); }
    int SetPos32(int nPos) { return (int)SendMessage(UDM_SETPOS32, 0, nPos); }
    // Here the error mark is separate: *lpbError becomes non-zero when the position could not be
    // read from the buddy. With NULL such a failure goes unreported.
    int GetPos32(LPBOOL lpbError = NULL) const { return (int)SendMessage(UDM_GETPOS32, 0, (LPARAM)lpbError); }
    // The message wants the upper end in the low word, so the arguments are swapped on the way:
    // SetRange(0, 100) sends 100 low and 0 high. SetRange32 keeps the order. A lower end above the
    // upper one is allowed and reverses what the arrows do.
    void SetRange(short nLower, short nUpper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower)); }
    void SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, nLower, nUpper); }
    // The packed form: the upper end in the low word and the lower end in the high word. The
    // overload with two int references spares the caller the unpacking.
    DWORD GetRange() const { return (DWORD)SendMessage(UDM_GETRANGE, 0, 0); }
    void GetRange(int& lower, int& upper) const;
    void GetRange32(int& lower, int& upper) const { SendMessage(UDM_GETRANGE32, (WPARAM)&lower, (LPARAM)&upper); }
};

/////////////////////////////////////////////////////////////////////////////
// CToolTipCtrl

// A TOOLINFO with room for the tool's text (GetToolInfo).
class CToolInfo : public tagTOOLINFOW
{
public:
    // Holds 255 characters and the terminator. Once the inherited lpszText points here, a plain
    // copy of the object still refers to the buffer of the original, so set the pointer again
    // after copying.
    TCHAR szText[256];
};

class CToolTipCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() {}
    virtual ~CToolTipCtrl();
    // A pop-up tooltip window owned by pParentWnd.
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwStyle = 0, DWORD dwStyleEx = 0);

    // Tools are identified as MFC does: nIDTool 0 means pWnd itself is the tool (TTF_IDISHWND,
    // owned by pWnd's parent); otherwise the tool nIDTool of window pWnd.
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    BOOL GetToolInfo(CToolInfo& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    void SetToolInfo(LPTOOLINFO lpToolInfo) { SendMessage(TTM_SETTOOLINFO, 0, (LPARAM)lpToolInfo); }
    // The rectangle is in client coordinates of pWnd. It matters only for tools with their own id,
    // because a tool that is a whole window is hit anywhere in that window.
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    int GetToolCount() const { return (int)SendMessage(TTM_GETTOOLCOUNT, 0, 0); }
    int GetDelayTime(DWORD dwDuration) const { return (int)SendMessage(TTM_GETDELAYTIME, dwDuration, 0); }
    // dwDuration is one of the TTDT_ constants and chooses which delay to set. The time goes in
    // milliseconds in the low word with the high word zero, so it has to fit in 16 bits.
    void SetDelayTime(DWORD dwDuration, int iTime) { SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0)); }
    // Sets the three delays in proportion to one value. With 500 the tip appears after 500 ms,
    // stays for ten times that, 5000 ms, and follows the pointer to the next tool after a fifth of
    // it, 100 ms.
    void SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, (LPARAM)nDelay); }
    void GetMargin(LPRECT lprc) const { SendMessage(TTM_GETMARGIN, 0, (LPARAM)lprc); }
    void SetMargin(LPRECT lprc) { SendMessage(TTM_SETMARGIN, 0, (LPARAM)lprc); }
    int GetMaxTipWidth() const { return (int)SendMessage(TTM_GETMAXTIPWIDTH, 0, 0); }
    // Setting a width also turns on multi-line tips: without one, line breaks in the text do not
    // start new lines. -1 removes the limit again. Answers the previous width.
    int SetMaxTipWidth(int iWidth) { return (int)SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth); }
    COLORREF GetTipBkColor() const { return (COLORREF)SendMessage(TTM_GETTIPBKCOLOR, 0, 0); }
    void SetTipBkColor(COLORREF clr) { SendMessage(TTM_SETTIPBKCOLOR, clr, 0); }
    COLORREF GetTipTextColor() const { return (COLORREF)SendMessage(TTM_GETTIPTEXTCOLOR, 0, 0); }
    void SetTipTextColor(COLORREF clr) { SendMessage(TTM_SETTIPTEXTCOLOR, clr, 0); }
    BOOL GetCurrentTool(LPTOOLINFO lpToolInfo) const
    {
        return (BOOL)SendMessage(TTM_GETCURRENTTOOL, 0, (LPARAM)lpToolInfo);
    }
    BOOL SetTitle(UINT uIcon, LPCTSTR lpstrTitle) { return (BOOL)SendMessage(TTM_SETTITLE, uIcon, (LPARAM)lpstrTitle); }

    void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate, 0); }
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = NULL, UINT_PTR nIDTool = 0);
    // With the default text the control stores no string and asks for it with a notification
    // whenever the tip is about to be shown. That suits texts that change, but the window that
    // gets the notification has to answer it.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = NULL, UINT_PTR nIDTool = 0);
    // Needs the same pWnd and nIDTool pair that was given to AddTool, since that pair is the
    // tool's identity. The other calls that take the pair find their tool in the same way.
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    BOOL HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFO lpToolInfo) const;
    // A tooltip learns about the mouse only from messages relayed to it, unless the tool was added
    // with TTF_SUBCLASS. The usual place for the call is the owner's PreTranslateMessage, ahead of
    // normal dispatch.
    void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, (LPARAM)lpMsg); }
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void Update() { SendMessage(TTM_UPDATE, 0, 0); }
    void Pop() { SendMessage(TTM_POP, 0, 0); }
    // Tracking tooltips (TTF_TRACK): shown at TrackPosition while active.
    void TrackActivate(BOOL bActivate, LPTOOLINFO lpToolInfo)
    {
        // Only one tracking tip can be active at a time. The control finds the tool by the window
        // and id in lpToolInfo, whose cbSize must be set as well.
        SendMessage(TTM_TRACKACTIVATE, bActivate, (LPARAM)lpToolInfo);
    }
    // Screen coordinates, one 16-bit word each, unlike tool rectangles, which are client
    // coordinates.
    void TrackPosition(int xPos, int yPos) { SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(xPos, yPos)); }

protected:
    void FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const;
};

/////////////////////////////////////////////////////////////////////////////
// CHeaderCtrl

class CHeaderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl() {}
    virtual ~CHeaderCtrl();
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetItemCount() const { return (int)SendMessage(HDM_GETITEMCOUNT, 0, 0); }
    // The mask in HDITEM says which fields are wanted and must be set before the call; for text
    // the caller also supplies the buffer and its length. The item structures of the list, tree
    // and tab controls follow the same rule.
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const
    {
        return (BOOL)SendMessage(HDM_GETITEM, nPos, (LPARAM)pHeaderItem);
    }
    BOOL SetItem(int nPos, HDITEM* pHeaderItem) { return (BOOL)SendMessage(HDM_SETITEM, nPos, (LPARAM)pHeaderItem); }
    CImageList* GetImageList() const { return CImageList::FromHandle((HIMAGELIST)SendMessage(HDM_GETIMAGELIST, 0, 0)); }
    // A NULL pImageList removes the list from the control. The answer wraps the handle that was
    // set before, so it may be a temporary object that must not be kept.
    CImageList* SetImageList(CImageList* pImageList)
    {
        return CImageList::FromHandle((HIMAGELIST)SendMessage(
            HDM_SETIMAGELIST, 0, (LPARAM)(pImageList != NULL ? pImageList->GetSafeHandle() : NULL)));
    }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return (BOOL)SendMessage(HDM_GETITEMRECT, nIndex, (LPARAM)lpRect);
    }
    BOOL GetOrderArray(LPINT piArray, int iCount = -1);
    // Position in the array is position on the screen, and the value is the item's index. {2, 0,
    // 1} puts item 2 leftmost, followed by 0 and 1, after which OrderToIndex(0) answers 2.
    BOOL SetOrderArray(int iCount, LPINT piArray)
    {
        return (BOOL)SendMessage(HDM_SETORDERARRAY, iCount, (LPARAM)piArray);
    }
    int OrderToIndex(int nOrder) const { return (int)SendMessage(HDM_ORDERTOINDEX, nOrder, 0); }
    int GetBitmapMargin() const { return (int)SendMessage(HDM_GETBITMAPMARGIN, 0, 0); }
    int SetBitmapMargin(int nWidth) { return (int)SendMessage(HDM_SETBITMAPMARGIN, nWidth, 0); }
    // TRUE in WPARAM makes the control read LPARAM as a point and find the divider there. The
    // overload below sends FALSE, so that LPARAM is the divider's index itself, with -1 clearing
    // the highlight.
    int SetHotDivider(CPoint pt) { return (int)SendMessage(HDM_SETHOTDIVIDER, TRUE, MAKELPARAM(pt.x, pt.y)); }
    int SetHotDivider(int nIndex) { return (int)SendMessage(HDM_SETHOTDIVIDER, FALSE, nIndex); }
    int InsertItem(int nPos, HDITEM* phdi) { return (int)SendMessage(HDM_INSERTITEM, nPos, (LPARAM)phdi); }
    BOOL DeleteItem(int nPos) { return (BOOL)SendMessage(HDM_DELETEITEM, nPos, 0); }
    // Moves nothing. From the available rectangle in the structure the control works out the
    // WINDOWPOS for the header and takes the header's height off that rectangle; the caller then
    // applies the result with SetWindowPos.
    BOOL Layout(HDLAYOUT* pHeaderLayout) { return (BOOL)SendMessage(HDM_LAYOUT, 0, (LPARAM)pHeaderLayout); }
    int HitTest(LPHDHITTESTINFO pHeaderHitTestInfo)
    {
        return (int)SendMessage(HDM_HITTEST, 0, (LPARAM)pHeaderHitTestInfo);
    }
    CImageList* CreateDragImage(int nIndex);

    // HDF_OWNERDRAW items draw here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    // Called by the parent with a message it received about this control. TRUE tells the parent
    // that the message is dealt with, so an override should hand messages it does not know to the
    // base class instead of swallowing them.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

/////////////////////////////////////////////////////////////////////////////
// CListCtrl (list view)

class CListCtrl : public CWnd
{
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() {}
    virtual ~CListCtrl();
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Attributes
    COLORREF GetBkColor() const { return (COLORREF)SendMessage(LVM_GETBKCOLOR, 0, 0); }
    BOOL SetBkColor(COLORREF cr) { return (BOOL)SendMessage(LVM_SETBKCOLOR, 0, cr); }
    CImageList* GetImageList(int nImageList) const
    {
        return CImageList::FromHandle((HIMAGELIST)SendMessage(LVM_GETIMAGELIST, nImageList, 0));
    }
    // A list view destroys its image lists together with itself unless it has LVS_SHAREIMAGELISTS.
    // As ~CImageList destroys its handle too, either use that style or Detach the CImageList after
    // setting it, so that the list has one owner.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType)
    {
        return CImageList::FromHandle((HIMAGELIST)SendMessage(
            LVM_SETIMAGELIST, nImageListType, (LPARAM)(pImageList != NULL ? pImageList->GetSafeHandle() : NULL)));
    }
    int GetItemCount() const { return (int)SendMessage(LVM_GETITEMCOUNT, 0, 0); }
    BOOL GetItem(LVITEM* pItem) const { return (BOOL)SendMessage(LVM_GETITEM, 0, (LPARAM)pItem); }
    BOOL SetItem(const LVITEM* pItem) { return (BOOL)SendMessage(LVM_SETITEM, 0, (LPARAM)pItem); }
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                 LPARAM lParam);
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                 LPARAM lParam, int nIndent);
    UINT GetCallbackMask() const { return (UINT)SendMessage(LVM_GETCALLBACKMASK, 0, 0); }
    BOOL SetCallbackMask(UINT nMask) { return (BOOL)SendMessage(LVM_SETCALLBACKMASK, nMask, 0); }
    // The search starts after nItem, which is itself left out, and -1 starts at the top. With
    // items 1 and 4 selected, LVNI_SELECTED leads from -1 to 1, from 1 to 4 and from 4 to -1, the
    // end.
    int GetNextItem(int nItem, int nFlags) const
    {
        return (int)SendMessage(LVM_GETNEXTITEM, nItem, MAKELPARAM(nFlags, 0));
    }
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    // Uses the 32-bit message, which takes a pointer to the point, so coordinates are not cut to
    // 16 bits. The address of the by-value parameter is enough because SendMessage returns only
    // after the control has read it.
    BOOL SetItemPosition(int nItem, POINT pt) { return (BOOL)SendMessage(LVM_SETITEMPOSITION32, nItem, (LPARAM)&pt); }
    BOOL GetItemPosition(int nItem, LPPOINT lpPoint) const
    {
        return (BOOL)SendMessage(LVM_GETITEMPOSITION, nItem, (LPARAM)lpPoint);
    }
    int GetStringWidth(LPCTSTR lpsz) const { return (int)SendMessage(LVM_GETSTRINGWIDTH, 0, (LPARAM)lpsz); }
    // The cast changes only the type of the pointer; the object behind it may be a plain temporary
    // CWnd. The edit control exists only while a label is being edited, and the message answers a
    // null handle otherwise, so don't keep the result.
    CEdit* GetEditControl() const { return (CEdit*)CWnd::FromHandle((HWND)SendMessage(LVM_GETEDITCONTROL, 0, 0)); }
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const
    {
        return (BOOL)SendMessage(LVM_GETCOLUMN, nCol, (LPARAM)pColumn);
    }
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn)
    {
        return (BOOL)SendMessage(LVM_SETCOLUMN, nCol, (LPARAM)pColumn);
    }
    int GetColumnWidth(int nCol) const { return (int)SendMessage(LVM_GETCOLUMNWIDTH, nCol, 0); }
    // cx may also be LVSCW_AUTOSIZE (-1), which fits the widest text, or LVSCW_AUTOSIZE_USEHEADER
    // (-2), which takes the heading into account. They travel as 0xFFFF and 0xFFFE in the low
    // word.
    BOOL SetColumnWidth(int nCol, int cx) { return (BOOL)SendMessage(LVM_SETCOLUMNWIDTH, nCol, MAKELPARAM(cx, 0)); }
    BOOL GetColumnOrderArray(LPINT piArray, int iCount = -1);
    BOOL SetColumnOrderArray(int iCount, LPINT piArray)
    {
        return (BOOL)SendMessage(LVM_SETCOLUMNORDERARRAY, iCount, (LPARAM)piArray);
    }
    BOOL GetViewRect(LPRECT lpRect) const { return (BOOL)SendMessage(LVM_GETVIEWRECT, 0, (LPARAM)lpRect); }
    COLORREF GetTextColor() const { return (COLORREF)SendMessage(LVM_GETTEXTCOLOR, 0, 0); }
    BOOL SetTextColor(COLORREF cr) { return (BOOL)SendMessage(LVM_SETTEXTCOLOR, 0, cr); }
    COLORREF GetTextBkColor() const { return (COLORREF)SendMessage(LVM_GETTEXTBKCOLOR, 0, 0); }
    // The colour behind the text is separate from SetBkColor. Change both together, or the texts
    // stand in boxes of the old colour; CLR_NONE lets the background show through.
    BOOL SetTextBkColor(COLORREF cr) { return (BOOL)SendMessage(LVM_SETTEXTBKCOLOR, 0, cr); }
    int GetTopIndex() const { return (int)SendMessage(LVM_GETTOPINDEX, 0, 0); }
    int GetCountPerPage() const { return (int)SendMessage(LVM_GETCOUNTPERPAGE, 0, 0); }
    BOOL GetOrigin(LPPOINT lpPoint) const { return (BOOL)SendMessage(LVM_GETORIGIN, 0, (LPARAM)lpPoint); }
    BOOL SetItemState(int nItem, LVITEM* pItem) { return (BOOL)SendMessage(LVM_SETITEMSTATE, nItem, (LPARAM)pItem); }
    // Only the bits in nMask change: nState 0 with nMask LVIS_SELECTED deselects an item and
    // leaves its focus alone. LVM_SETITEMSTATE takes -1 as the item to mean the whole list.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const { return (UINT)SendMessage(LVM_GETITEMSTATE, nItem, nMask); }
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    // For an ordinary list this only reserves memory ahead of many insertions and adds no items.
    // For an LVS_OWNERDATA list it sets the number of items the control will ask its parent about.
    void SetItemCount(int nItems) { SendMessage(LVM_SETITEMCOUNT, nItems, 0); }
    // The flags have a meaning only for LVS_OWNERDATA lists. The default avoids repainting the
    // list unless affected items are in view, whereas SetItemCount sends no flags.
    BOOL SetItemCountEx(int iCount, DWORD dwFlags = LVSICF_NOINVALIDATEALL)
    {
        return (BOOL)SendMessage(LVM_SETITEMCOUNT, iCount, dwFlags);
    }
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    // The value is the item's lParam, the same one that SortItems hands to its comparison
    // function.
    DWORD_PTR GetItemData(int nItem) const;
    UINT GetSelectedCount() const { return (UINT)SendMessage(LVM_GETSELECTEDCOUNT, 0, 0); }
    CSize SetIconSpacing(int cx, int cy) { return CSize((DWORD)SendMessage(LVM_SETICONSPACING, 0, MAKELONG(cx, cy))); }
    DWORD GetExtendedStyle() const { return (DWORD)SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0); }
    // Sends a mask of 0, so the new value replaces the whole set of extended styles. To add one,
    // OR it with GetExtendedStyle(). Answers the previous set.
    DWORD SetExtendedStyle(DWORD dwNewStyle) { return (DWORD)SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle); }
    CHeaderCtrl* GetHeaderCtrl() const
    {
        return (CHeaderCtrl*)CWnd::FromHandle((HWND)SendMessage(LVM_GETHEADER, 0, 0));
    }
    int GetHotItem() const { return (int)SendMessage(LVM_GETHOTITEM, 0, 0); }
    int SetHotItem(int iIndex) { return (int)SendMessage(LVM_SETHOTITEM, iIndex, 0); }
    int GetSelectionMark() const { return (int)SendMessage(LVM_GETSELECTIONMARK, 0, 0); }
    int SetSelectionMark(int iIndex) { return (int)SendMessage(LVM_SETSELECTIONMARK, 0, iIndex); }
    // LVS_EX_CHECKBOXES: the state image 2 is the checked box.
    BOOL GetCheck(int nItem) const;
    // State image 1 is the empty box and 0 means no box. The number sits in bits 12 to 15 of the
    // item's state, so a checked item carries 0x2000 and an unchecked one 0x1000.
    BOOL SetCheck(int nItem, BOOL fCheck = TRUE);
    DWORD GetView() const { return (DWORD)SendMessage(LVM_GETVIEW, 0, 0); }
    // The answer is 1 for success and -1 for failure, so test for 1 and not just for non-zero. The
    // views are the LV_VIEW_ constants, not the LVS_ window styles.
    int SetView(int iView) { return (int)SendMessage(LVM_SETVIEW, iView, 0); }

    // Operations
    int InsertItem(const LVITEM* pItem) { return (int)SendMessage(LVM_INSERTITEM, 0, (LPARAM)pItem); }
    // Use the index answered, not nItem, to fill in the other columns: a sorting list may place
    // the row elsewhere. -1 means that nothing was inserted.
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    // Later rows move up by one, so delete several from the highest index down. After deleting row
    // 1, the former row 2 is row 1, and a loop counting upwards would skip it.
    BOOL DeleteItem(int nItem) { return (BOOL)SendMessage(LVM_DELETEITEM, nItem, 0); }
    BOOL DeleteAllItems() { return (BOOL)SendMessage(LVM_DELETEALLITEMS, 0, 0); }
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const
    {
        return (int)SendMessage(LVM_FINDITEM, nStart, (LPARAM)pFindInfo);
    }
    int HitTest(LVHITTESTINFO* pHitTestInfo) const { return (int)SendMessage(LVM_HITTEST, 0, (LPARAM)pHitTestInfo); }
    int HitTest(CPoint pt, UINT* pFlags = NULL) const;
    int SubItemHitTest(LPLVHITTESTINFO pInfo) { return (int)SendMessage(LVM_SUBITEMHITTEST, 0, (LPARAM)pInfo); }
    BOOL EnsureVisible(int nItem, BOOL bPartialOK)
    {
        return (BOOL)SendMessage(LVM_ENSUREVISIBLE, nItem, MAKELPARAM(bPartialOK, 0));
    }
    BOOL Scroll(CSize size) { return (BOOL)SendMessage(LVM_SCROLL, size.cx, size.cy); }
    // Only marks the rows, nLast included, as needing paint. They are drawn with the next
    // WM_PAINT; call UpdateWindow to have that at once.
    BOOL RedrawItems(int nFirst, int nLast) { return (BOOL)SendMessage(LVM_REDRAWITEMS, nFirst, nLast); }
    BOOL Arrange(UINT nCode) { return (BOOL)SendMessage(LVM_ARRANGE, nCode, 0); }
    // The control needs LVS_EDITLABELS and must already have the focus, otherwise no edit control
    // is opened.
    CEdit* EditLabel(int nItem) { return (CEdit*)CWnd::FromHandle((HWND)SendMessage(LVM_EDITLABEL, nItem, 0)); }
    int InsertColumn(int nCol, const LVCOLUMN* pColumn)
    {
        return (int)SendMessage(LVM_INSERTCOLUMN, nCol, (LPARAM)pColumn);
    }
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    BOOL DeleteColumn(int nCol) { return (BOOL)SendMessage(LVM_DELETECOLUMN, nCol, 0); }
    CImageList* CreateDragImage(int nItem, LPPOINT lpPoint);
    BOOL Update(int nItem) { return (BOOL)SendMessage(LVM_UPDATE, nItem, 0); }
    // pfnCompare gets the items' lParam values (LVM_SORTITEMS).
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
    {
        // dwData reaches the comparison function as its third argument. Rows are told apart by
        // their item data alone, so give them distinct values first: rows left at the same value
        // cannot be ordered. Row indexes held from before the sort no longer fit.
        return (BOOL)SendMessage(LVM_SORTITEMS, dwData, (LPARAM)pfnCompare);
    }

    // LVS_OWNERDRAWFIXED report views draw here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

/////////////////////////////////////////////////////////////////////////////
// CTreeCtrl (tree view)

class CTreeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl() {}
    virtual ~CTreeCtrl();
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Attributes
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    UINT GetCount() const { return (UINT)SendMessage(TVM_GETCOUNT, 0, 0); }
    UINT GetIndent() const { return (UINT)SendMessage(TVM_GETINDENT, 0, 0); }
    void SetIndent(UINT nIndent) { SendMessage(TVM_SETINDENT, nIndent, 0); }
    CImageList* GetImageList(int nImageList) const
    {
        return CImageList::FromHandle((HIMAGELIST)SendMessage(TVM_GETIMAGELIST, nImageList, 0));
    }
    // Unlike a list view, a tree view does not destroy its image list. The CImageList must stay
    // alive as long as the tree uses it and is destroyed by its owner.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType)
    {
        return CImageList::FromHandle((HIMAGELIST)SendMessage(
            TVM_SETIMAGELIST, nImageListType, (LPARAM)(pImageList != NULL ? pImageList->GetSafeHandle() : NULL)));
    }
    // The getters below are this call with a fixed code, and NULL marks the end of a walk. To
    // visit a whole tree start at GetRootItem, go down with GetChildItem and across with
    // GetNextSiblingItem. Codes that name one place in the tree, such as TVGN_ROOT, need no
    // starting item.
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const
    {
        return (HTREEITEM)SendMessage(TVM_GETNEXTITEM, nCode, (LPARAM)hItem);
    }
    HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(NULL, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
    // This is the last expanded item of the tree, which may lie below the window's lower edge. It
    // is not the counterpart of GetFirstVisibleItem, which answers the topmost item in the window.
    HTREEITEM GetLastVisibleItem() const { return GetNextItem(NULL, TVGN_LASTVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(NULL, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(NULL, TVGN_DROPHILITE); }
    HTREEITEM GetRootItem() const { return GetNextItem(NULL, TVGN_ROOT); }
    BOOL GetItem(TVITEM* pItem) const { return (BOOL)SendMessage(TVM_GETITEM, 0, (LPARAM)pItem); }
    CString GetItemText(HTREEITEM hItem) const;
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItem(TVITEM* pItem) { return (BOOL)SendMessage(TVM_SETITEM, 0, (LPARAM)pItem); }
    BOOL SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                 UINT nStateMask, LPARAM lParam);
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    // Touches only the state bits present in nStateMask, so a caller can set or clear bold without
    // disturbing the selection or the check box.
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    CEdit* GetEditControl() const { return (CEdit*)CWnd::FromHandle((HWND)SendMessage(TVM_GETEDITCONTROL, 0, 0)); }
    UINT GetVisibleCount() const { return (UINT)SendMessage(TVM_GETVISIBLECOUNT, 0, 0); }
    CToolTipCtrl* GetToolTips() const
    {
        return (CToolTipCtrl*)CWnd::FromHandle((HWND)SendMessage(TVM_GETTOOLTIPS, 0, 0));
    }
    CToolTipCtrl* SetToolTips(CToolTipCtrl* pWndTip)
    {
        return (CToolTipCtrl*)CWnd::FromHandle((HWND)SendMessage(TVM_SETTOOLTIPS, (WPARAM)pWndTip->GetSafeHwnd(), 0));
    }
    // An answer of -1 means that no colour was set and the control uses the system's window
    // colour; get the actual value from GetSysColor.
    COLORREF GetBkColor() const { return (COLORREF)SendMessage(TVM_GETBKCOLOR, 0, 0); }
    COLORREF SetBkColor(COLORREF clr) { return (COLORREF)SendMessage(TVM_SETBKCOLOR, 0, (LPARAM)clr); }
    SHORT GetItemHeight() const { return (SHORT)SendMessage(TVM_GETITEMHEIGHT, 0, 0); }
    // Without TVS_NONEVENHEIGHT an odd height is rounded down, so 17 becomes 16. -1 restores the
    // default height. Answers the previous one.
    SHORT SetItemHeight(SHORT cyHeight) { return (SHORT)SendMessage(TVM_SETITEMHEIGHT, cyHeight, 0); }
    COLORREF GetTextColor() const { return (COLORREF)SendMessage(TVM_GETTEXTCOLOR, 0, 0); }
    COLORREF SetTextColor(COLORREF clr) { return (COLORREF)SendMessage(TVM_SETTEXTCOLOR, 0, (LPARAM)clr); }
    // The mark is drawn after hItem, or before it when fAfter is FALSE. A NULL item removes the
    // mark.
    BOOL SetInsertMark(HTREEITEM hItem, BOOL fAfter = TRUE)
    {
        return (BOOL)SendMessage(TVM_SETINSERTMARK, fAfter, (LPARAM)hItem);
    }
    // TVS_CHECKBOXES: the state image 2 is the checked box.
    BOOL GetCheck(HTREEITEM hItem) const;
    // Give the control TVS_CHECKBOXES after it is created and before items are inserted. If the
    // style comes with the creation itself, boxes checked early may show up empty.
    BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE);
    COLORREF GetInsertMarkColor() const { return (COLORREF)SendMessage(TVM_GETINSERTMARKCOLOR, 0, 0); }
    COLORREF SetInsertMarkColor(COLORREF clrNew)
    {
        return (COLORREF)SendMessage(TVM_SETINSERTMARKCOLOR, 0, (LPARAM)clrNew);
    }
    UINT GetScrollTime() const { return (UINT)SendMessage(TVM_GETSCROLLTIME, 0, 0); }
    UINT SetScrollTime(UINT uScrollTime) { return (UINT)SendMessage(TVM_SETSCROLLTIME, uScrollTime, 0); }

    // Operations
    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct)
    {
        return (HTREEITEM)SendMessage(TVM_INSERTITEM, 0, (LPARAM)lpInsertStruct);
    }
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                         LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    // The defaults append at the top level, so items appear in the order of the calls. TVI_SORT as
    // hInsertAfter puts the item in alphabetical place instead.
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    // Takes the whole branch below hItem with it, so handles to its descendants become invalid
    // too. The parent gets TVN_DELETEITEM for each item removed, which is the place to free memory
    // hung on the item data.
    BOOL DeleteItem(HTREEITEM hItem) { return (BOOL)SendMessage(TVM_DELETEITEM, 0, (LPARAM)hItem); }
    BOOL DeleteAllItems() { return (BOOL)SendMessage(TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT); }
    // An item that has been expanded once sends no TVN_ITEMEXPANDING or TVN_ITEMEXPANDED for later
    // calls, so code that fills branches on demand cannot count on them. TVE_COLLAPSE with
    // TVE_COLLAPSERESET also removes the children, and clears that memory.
    BOOL Expand(HTREEITEM hItem, UINT nCode) { return (BOOL)SendMessage(TVM_EXPAND, nCode, (LPARAM)hItem); }
    BOOL Select(HTREEITEM hItem, UINT nCode) { return (BOOL)SendMessage(TVM_SELECTITEM, nCode, (LPARAM)hItem); }
    // The caret item is the tree's selection, and NULL leaves nothing selected. SelectDropTarget
    // highlights an item during a drag without moving the selection, and needs a NULL call
    // afterwards to take the highlight away.
    BOOL SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
    BOOL SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
    BOOL SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }
    CEdit* EditLabel(HTREEITEM hItem)
    {
        return (CEdit*)CWnd::FromHandle((HWND)SendMessage(TVM_EDITLABEL, 0, (LPARAM)hItem));
    }
    // TRUE throws the typed text away and FALSE keeps it. Either way the parent gets
    // TVN_ENDLABELEDIT, and its answer decides whether a kept text becomes the label.
    BOOL EndEditLabelNow(BOOL fCancelWithoutSave)
    {
        return (BOOL)SendMessage(TVM_ENDEDITLABELNOW, fCancelWithoutSave, 0);
    }
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = NULL) const;
    HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const
    {
        return (HTREEITEM)SendMessage(TVM_HITTEST, 0, (LPARAM)pHitTestInfo);
    }
    CImageList* CreateDragImage(HTREEITEM hItem);
    // Orders the children of hItem by their text; items added later are not sorted in. For another
    // order use SortChildrenCB.
    BOOL SortChildren(HTREEITEM hItem) { return (BOOL)SendMessage(TVM_SORTCHILDREN, 0, (LPARAM)hItem); }
    BOOL EnsureVisible(HTREEITEM hItem) { return (BOOL)SendMessage(TVM_ENSUREVISIBLE, 0, (LPARAM)hItem); }
    // The parent item, the function and its extra argument are in the structure. The function
    // receives the items' lParam values, as in CListCtrl::SortItems, so the item data must
    // identify the item.
    BOOL SortChildrenCB(LPTVSORTCB pSort) { return (BOOL)SendMessage(TVM_SORTCHILDRENCB, 0, (LPARAM)pSort); }
};

/////////////////////////////////////////////////////////////////////////////
// CTabCtrl

class CTabCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTabCtrl)
public:
    CTabCtrl() {}
    virtual ~CTabCtrl();
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Attributes
    CImageList* GetImageList() const { return CImageList::FromHandle((HIMAGELIST)SendMessage(TCM_GETIMAGELIST, 0, 0)); }
    // A tab control does not destroy its image list either, so the CImageList has to outlive its
    // use here. Tabs refer to the images by index.
    CImageList* SetImageList(CImageList* pImageList)
    {
        return CImageList::FromHandle((HIMAGELIST)SendMessage(
            TCM_SETIMAGELIST, 0, (LPARAM)(pImageList != NULL ? pImageList->GetSafeHandle() : NULL)));
    }
    int GetItemCount() const { return (int)SendMessage(TCM_GETITEMCOUNT, 0, 0); }
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const
    {
        return (BOOL)SendMessage(TCM_GETITEM, nItem, (LPARAM)pTabCtrlItem);
    }
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem)
    {
        return (BOOL)SendMessage(TCM_SETITEM, nItem, (LPARAM)pTabCtrlItem);
    }
    // Only possible while the control has no tabs. With more bytes than an LPARAM takes, the
    // caller passes its own structure, which starts with a TCITEMHEADER followed by the data, in
    // place of TCITEM.
    BOOL SetItemExtra(int nBytes) { return (BOOL)SendMessage(TCM_SETITEMEXTRA, nBytes, 0); }
    BOOL GetItemRect(int nItem, LPRECT lpRect) const
    {
        return (BOOL)SendMessage(TCM_GETITEMRECT, nItem, (LPARAM)lpRect);
    }
    int GetCurSel() const { return (int)SendMessage(TCM_GETCURSEL, 0, 0); }
    // Sends no TCN_SELCHANGING or TCN_SELCHANGE, so the caller must switch the page shown under
    // the tabs itself. Answers the tab selected before, or -1.
    int SetCurSel(int nItem) { return (int)SendMessage(TCM_SETCURSEL, nItem, 0); }
    // Without TCS_BUTTONS moving the focus also selects the tab and, unlike SetCurSel, sends the
    // change notifications. With TCS_BUTTONS focus and selection are separate.
    void SetCurFocus(int nItem) { SendMessage(TCM_SETCURFOCUS, nItem, 0); }
    int GetCurFocus() const { return (int)SendMessage(TCM_GETCURFOCUS, 0, 0); }
    // The answer is the old size, packed with the width in the low word. A new width counts only
    // for TCS_FIXEDWIDTH or owner-drawn tabs; otherwise each tab is as wide as its content.
    CSize SetItemSize(CSize size)
    {
        return CSize((DWORD)SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy)));
    }
    void SetPadding(CSize size) { SendMessage(TCM_SETPADDING, 0, MAKELPARAM(size.cx, size.cy)); }
    int GetRowCount() const { return (int)SendMessage(TCM_GETROWCOUNT, 0, 0); }
    CToolTipCtrl* GetToolTips() const
    {
        return (CToolTipCtrl*)CWnd::FromHandle((HWND)SendMessage(TCM_GETTOOLTIPS, 0, 0));
    }
    void SetToolTips(CToolTipCtrl* pWndTip) { SendMessage(TCM_SETTOOLTIPS, (WPARAM)pWndTip->GetSafeHwnd(), 0); }
    int SetMinTabWidth(int cx) { return (int)SendMessage(TCM_SETMINTABWIDTH, 0, cx); }
    DWORD GetExtendedStyle() const { return (DWORD)SendMessage(TCM_GETEXTENDEDSTYLE, 0, 0); }
    // The mask is the second argument here, although it goes out first as WPARAM. With a mask of 0
    // the styles are replaced as a whole; with another mask only its bits change.
    DWORD SetExtendedStyle(DWORD dwNewStyle, DWORD dwExMask = 0)
    {
        return (DWORD)SendMessage(TCM_SETEXTENDEDSTYLE, dwExMask, dwNewStyle);
    }
    DWORD GetItemState(int nItem, DWORD dwMask) const;
    // The mask comes before the state, the reverse of CListCtrl::SetItemState. As both are plain
    // integers, the compiler does not notice them swapped.
    BOOL SetItemState(int nItem, DWORD dwMask, DWORD dwState);

    // Operations
    LONG InsertItem(int nItem, TCITEM* pTabCtrlItem)
    {
        return (LONG)SendMessage(TCM_INSERTITEM, nItem, (LPARAM)pTabCtrlItem);
    }
    LONG InsertItem(int nItem, LPCTSTR lpszItem);
    LONG InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    LONG InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam);
    BOOL DeleteItem(int nItem) { return (BOOL)SendMessage(TCM_DELETEITEM, nItem, 0); }
    BOOL DeleteAllItems() { return (BOOL)SendMessage(TCM_DELETEALLITEMS, 0, 0); }
    // bLarger: from a display rectangle to the window rectangle; else the reverse.
    void AdjustRect(BOOL bLarger, LPRECT lpRect) { SendMessage(TCM_ADJUSTRECT, bLarger, (LPARAM)lpRect); }
    // The control renumbers the image indexes of its tabs, so the remaining tabs keep their
    // pictures. Removing the image through CImageList directly would shift them.
    void RemoveImage(int nImage) { SendMessage(TCM_REMOVEIMAGE, nImage, 0); }
    int HitTest(TCHITTESTINFO* pHitTestInfo) const { return (int)SendMessage(TCM_HITTEST, 0, (LPARAM)pHitTestInfo); }
    void DeselectAll(BOOL fExcludeFocus) { SendMessage(TCM_DESELECTALL, fExcludeFocus, 0); }
    BOOL HighlightItem(int idItem, BOOL fHighlight = TRUE)
    {
        return (BOOL)SendMessage(TCM_HIGHLIGHTITEM, idItem, MAKELPARAM(fHighlight, 0));
    }

    // TCS_OWNERDRAWFIXED tabs draw here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

/////////////////////////////////////////////////////////////////////////////
// CToolBarCtrl: the toolbar common control. CToolBar::GetToolBarCtrl gives a bar's control as one
// of these, so the class adds no data of its own.

class CToolBarCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    CToolBarCtrl() {}
    virtual ~CToolBarCtrl();
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Attributes
    int GetButtonCount() const { return (int)SendMessage(TB_BUTTONCOUNT, 0, 0); }
    // Works by position, separators included, while the state calls below work by command id.
    // CommandToIndex leads from the id to the position.
    BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const
    {
        return (BOOL)SendMessage(TB_GETBUTTON, nIndex, (LPARAM)lpButton);
    }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return (BOOL)SendMessage(TB_GETITEMRECT, nIndex, (LPARAM)lpRect);
    }
    BOOL GetRect(int nID, LPRECT lpRect) const { return (BOOL)SendMessage(TB_GETRECT, nID, (LPARAM)lpRect); }
    // The control's -1 for an unknown command comes out as 0xFFFFFFFF, so compare with (UINT)-1
    // before using the result as an index.
    UINT CommandToIndex(UINT nID) const { return (UINT)SendMessage(TB_COMMANDTOINDEX, nID, 0); }
    // State and button information by command id (or by index with TBIF_BYINDEX).
    int GetState(int nID) const { return (int)SendMessage(TB_GETSTATE, nID, 0); }
    // Replaces the whole state and not single bits: passing TBSTATE_CHECKED alone also disables
    // the button, because TBSTATE_ENABLED is missing. To change one property use calls such as
    // EnableButton or CheckButton.
    BOOL SetState(int nID, UINT nState) { return (BOOL)SendMessage(TB_SETSTATE, nID, MAKELPARAM(nState, 0)); }
    // Set cbSize and the TBIF_ mask in the structure first. The answer is the button's index, or
    // -1 on failure.
    int GetButtonInfo(int nID, TBBUTTONINFOW* ptbbi) const
    {
        return (int)SendMessage(TB_GETBUTTONINFOW, nID, (LPARAM)ptbbi);
    }
    BOOL SetButtonInfo(int nID, TBBUTTONINFOW* ptbbi)
    {
        return (BOOL)SendMessage(TB_SETBUTTONINFOW, nID, (LPARAM)ptbbi);
    }
    // This and the next four tests each pick one bit from the same state value, so several can
    // hold at once: an enabled and checked button has 0x04 | 0x01 = 0x05.
    BOOL IsButtonEnabled(int nID) const { return (GetState(nID) & TBSTATE_ENABLED) != 0; }
    BOOL IsButtonChecked(int nID) const { return (GetState(nID) & TBSTATE_CHECKED) != 0; }
    BOOL IsButtonPressed(int nID) const { return (GetState(nID) & TBSTATE_PRESSED) != 0; }
    BOOL IsButtonHidden(int nID) const { return (GetState(nID) & TBSTATE_HIDDEN) != 0; }
    BOOL IsButtonIndeterminate(int nID) const { return (GetState(nID) & TBSTATE_INDETERMINATE) != 0; }
    BOOL EnableButton(int nID, BOOL bEnable = TRUE)
    {
        return (BOOL)SendMessage(TB_ENABLEBUTTON, nID, MAKELPARAM(bEnable, 0));
    }
    BOOL CheckButton(int nID, BOOL bCheck = TRUE)
    {
        return (BOOL)SendMessage(TB_CHECKBUTTON, nID, MAKELPARAM(bCheck, 0));
    }
    BOOL PressButton(int nID, BOOL bPress = TRUE)
    {
        return (BOOL)SendMessage(TB_PRESSBUTTON, nID, MAKELPARAM(bPress, 0));
    }
    BOOL HideButton(int nID, BOOL bHide = TRUE) { return (BOOL)SendMessage(TB_HIDEBUTTON, nID, MAKELPARAM(bHide, 0)); }
    BOOL Indeterminate(int nID, BOOL bIndeterminate = TRUE)
    {
        return (BOOL)SendMessage(TB_INDETERMINATE, nID, MAKELPARAM(bIndeterminate, 0));
    }
    DWORD GetStyle() const { return (DWORD)SendMessage(TB_GETSTYLE, 0, 0); }
    // Replaces the style without a mask, so start from GetStyle() to keep the bits that are
    // already set.
    void SetStyle(DWORD dwStyle) { SendMessage(TB_SETSTYLE, 0, dwStyle); }
    DWORD GetExtendedStyle() const { return (DWORD)SendMessage(TB_GETEXTENDEDSTYLE, 0, 0); }
    DWORD SetExtendedStyle(DWORD dwExStyle) { return (DWORD)SendMessage(TB_SETEXTENDEDSTYLE, 0, dwExStyle); }
    BOOL SetButtonSize(CSize size) { return (BOOL)SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
    CSize GetButtonSize() const
    {
        // Width in the low word, height in the high word: 0x00160018 is a button 24 wide and 22
        // high.
        const DWORD dwSize = (DWORD)SendMessage(TB_GETBUTTONSIZE, 0, 0);
        return CSize(LOWORD(dwSize), HIWORD(dwSize));
    }
    // Call it before the first bitmap is added, since the images are cut to this size as they come
    // in.
    BOOL SetBitmapSize(CSize size) { return (BOOL)SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
    BOOL SetButtonWidth(int cxMin, int cxMax)
    {
        return (BOOL)SendMessage(TB_SETBUTTONWIDTH, 0, MAKELPARAM(cxMin, cxMax));
    }
    BOOL SetIndent(int iIndent) { return (BOOL)SendMessage(TB_SETINDENT, iIndent, 0); }
    BOOL SetMaxTextRows(int iMaxRows) { return (BOOL)SendMessage(TB_SETMAXTEXTROWS, iMaxRows, 0); }
    int GetTextRows() const { return (int)SendMessage(TB_GETTEXTROWS, 0, 0); }
    int GetRows() const { return (int)SendMessage(TB_GETROWS, 0, 0); }
    // bLarger lets the control use more rows than asked for when the buttons cannot be split into
    // exactly nRows. lpRect receives the resulting outline, to which the caller can fit the
    // window.
    void SetRows(int nRows, BOOL bLarger, LPRECT lpRect)
    {
        SendMessage(TB_SETROWS, MAKEWPARAM(nRows, bLarger), (LPARAM)lpRect);
    }
    int GetHotItem() const { return (int)SendMessage(TB_GETHOTITEM, 0, 0); }
    int SetHotItem(int nHot) { return (int)SendMessage(TB_SETHOTITEM, nHot, 0); }
    void GetInsertMark(TBINSERTMARK* ptbim) const { SendMessage(TB_GETINSERTMARK, 0, (LPARAM)ptbim); }
    void SetInsertMark(TBINSERTMARK* ptbim) { SendMessage(TB_SETINSERTMARK, 0, (LPARAM)ptbim); }
    COLORREF GetInsertMarkColor() const { return (COLORREF)SendMessage(TB_GETINSERTMARKCOLOR, 0, 0); }
    COLORREF SetInsertMarkColor(COLORREF clrNew)
    {
        return (COLORREF)SendMessage(TB_SETINSERTMARKCOLOR, 0, (LPARAM)clrNew);
    }
    CImageList* GetImageList() const { return CImageList::FromHandle((HIMAGELIST)SendMessage(TB_GETIMAGELIST, 0, 0)); }
    CImageList* SetImageList(CImageList* pImageList)
    {
        return CImageList::FromHandle((HIMAGELIST)SendMessage(
            TB_SETIMAGELIST, 0, (LPARAM)(pImageList != NULL ? pImageList->GetSafeHandle() : NULL)));
    }
    CToolTipCtrl* GetToolTips() const
    {
        return (CToolTipCtrl*)CWnd::FromHandle((HWND)SendMessage(TB_GETTOOLTIPS, 0, 0));
    }
    // Changes only the window that receives the toolbar's notifications; the toolbar's place in
    // the window tree stays as it was.
    void SetOwner(CWnd* pWnd) { SendMessage(TB_SETPARENT, (WPARAM)pWnd->GetSafeHwnd(), 0); }

    // Operations
    BOOL AddButtons(int nNumButtons, LPTBBUTTON lpButtons)
    {
        return (BOOL)SendMessage(TB_ADDBUTTONSW, nNumButtons, (LPARAM)lpButtons);
    }
    // The new button goes to the left of the one at nIndex, and -1 puts it at the end.
    BOOL InsertButton(int nIndex, LPTBBUTTON lpButton)
    {
        return (BOOL)SendMessage(TB_INSERTBUTTONW, nIndex, (LPARAM)lpButton);
    }
    BOOL DeleteButton(int nIndex) { return (BOOL)SendMessage(TB_DELETEBUTTON, nIndex, 0); }
    BOOL MoveButton(UINT nOldPos, UINT nNewPos) { return (BOOL)SendMessage(TB_MOVEBUTTON, nOldPos, nNewPos); }
    // One string, or several each ended by a 0 with a second 0 after the last.
    int AddString(UINT nStringID) { return (int)SendMessage(TB_ADDSTRINGW, (WPARAM)AfxGetResourceHandle(), nStringID); }
    // Same message as AddString, but a WPARAM of 0 instead of a module makes the control read
    // LPARAM as text. L"Cut\0Copy\0" is correctly ended, as the literal brings the second 0
    // itself. If the answer is 3, buttons name Cut as string 3 and Copy as 4.
    int AddStrings(LPCTSTR lpszStrings) { return (int)SendMessage(TB_ADDSTRINGW, 0, (LPARAM)lpszStrings); }
    int AddBitmap(int nNumButtons, UINT nBitmapID);
    int AddBitmap(int nNumButtons, CBitmap* pBitmap);
    // Call it after changing button or bitmap sizes or adding strings, so that the window takes on
    // the height that its buttons now need.
    void AutoSize() { SendMessage(TB_AUTOSIZE, 0, 0); }
    // The index hit, or the complement of the nearest separator's index (negative) when none.
    int HitTest(LPPOINT ppt) const { return (int)SendMessage(TB_HITTEST, 0, (LPARAM)ppt); }
    // The user's customise dialog (CCS_ADJUSTABLE controls).
    void Customize() { SendMessage(TB_CUSTOMIZE, 0, 0); }
    // The buttons in a registry value (hKeyRoot\lpszSubKey, value lpszValueName) and back;
    // the control asks its parent about every button it restores.
    void SaveState(HKEY hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName);
    void RestoreState(HKEY hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName);
};

/////////////////////////////////////////////////////////////////////////////
// CComboBoxEx: the extended combo box (items with images and indents). Its items go in through
// InsertItem; the selection and the list messages are the CComboBox ones, which the control passes
// to the combo box inside it.

class CComboBoxEx : public CComboBox
{
    DECLARE_DYNAMIC(CComboBoxEx)
public:
    CComboBoxEx() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
    BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The structure carries the position itself: iItem -1 appends. The answer is the index of the
    // new item, or -1 on failure.
    int InsertItem(const COMBOBOXEXITEM* pCBItem) { return (int)SendMessage(CBEM_INSERTITEMW, 0, (LPARAM)pCBItem); }
    // Answers the number of items left, not a success flag, so 0 after deleting the last item is
    // no error; CB_ERR reports a bad index.
    int DeleteItem(int iIndex) { return (int)SendMessage(CBEM_DELETEITEM, iIndex, 0); }
    BOOL GetItem(COMBOBOXEXITEM* pCBItem) { return (BOOL)SendMessage(CBEM_GETITEMW, 0, (LPARAM)pCBItem); }
    BOOL SetItem(const COMBOBOXEXITEM* pCBItem) { return (BOOL)SendMessage(CBEM_SETITEMW, 0, (LPARAM)pCBItem); }
    // The handle in m_hWnd is the outer window; the combo box proper is its child. Use this when
    // something has to act on that child, such as subclassing it.
    CComboBox* GetComboBoxCtrl() const
    {
        return (CComboBox*)CWnd::FromHandle((HWND)::SendMessageW(m_hWnd, CBEM_GETCOMBOCONTROL, 0, 0));
    }
    // Only combo styles with an editable field have this window. For CBS_DROPDOWNLIST the message
    // answers a null handle.
    CEdit* GetEditCtrl() const
    {
        return (CEdit*)CWnd::FromHandle((HWND)::SendMessageW(m_hWnd, CBEM_GETEDITCONTROL, 0, 0));
    }
    CImageList* SetImageList(CImageList* pImageList);
    DWORD GetExtendedStyle() const { return (DWORD)::SendMessageW(m_hWnd, CBEM_GETEXTENDEDSTYLE, 0, 0); }
    // Here the mask is the first argument, unlike CTabCtrl::SetExtendedStyle.
    // SetExtendedStyle(CBES_EX_NOEDITIMAGE, 0) clears that one style and leaves the others alone;
    // a mask of 0 replaces them together.
    DWORD SetExtendedStyle(DWORD dwExMask, DWORD dwExStyles)
    {
        return (DWORD)SendMessage(CBEM_SETEXTENDEDSTYLE, dwExMask, dwExStyles);
    }
    BOOL HasEditChanged() { return (BOOL)SendMessage(CBEM_HASEDITCHANGED, 0, 0); }
};
