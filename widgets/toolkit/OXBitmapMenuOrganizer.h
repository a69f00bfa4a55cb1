#pragma once
// The images of a frame's menu commands, registered per frame window in OXMenuOrganizerMap(); a
// cool toolbar that drags a button without an image takes the command's image from here.
#include <afxwin.h>
#include <afxtempl.h>

struct COXImageInfo
{
    int m_nIndex = -1; // the image's index in the organizer's image list
};

class COXBitmapMenuOrganizer
{
public:
    COXBitmapMenuOrganizer() = default;
    virtual ~COXBitmapMenuOrganizer() = default;
    COXBitmapMenuOrganizer(const COXBitmapMenuOrganizer&) = delete;
    COXBitmapMenuOrganizer& operator=(const COXBitmapMenuOrganizer&) = delete;

    void SetCommandImage(UINT nID, int nImage)
    {
        COXImageInfo info;
        info.m_nIndex = nImage;
        m_mapCommandImages.SetAt(nID, info);
    }
    // FALSE when the command has no image.
    BOOL GetCommandImage(UINT nID, int& nImage) const
    {
        COXImageInfo info;
        if (!m_mapCommandImages.Lookup(nID, info)) return FALSE;
        nImage = info.m_nIndex;
        return TRUE;
    }

protected:
    CMap<UINT, UINT, COXImageInfo, COXImageInfo&> m_mapCommandImages;
};
