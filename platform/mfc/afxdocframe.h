#pragma once
// Which frame a view belongs to for its document. A view normally lies inside that frame; a window
// that holds the view of another frame in that frame's place (a bar carrying a docked frame's view)
// names that frame in answer to the registered message below, and the search stops there.
#include "afxwin.h"

// The message a window on a view's way up is asked; its answer is the frame's window, or 0 to let
// the search go on.
UINT AFXAPI AfxGetViewFrameMessage();
// The frame of the view for its document: the first frame among its parents or the frame that a
// window on the way names.
CFrameWnd* AFXAPI AfxGetViewDocumentFrame(const CView* pView);
