#pragma once
// The element-skin kinds whose painters come with their own windows (menus, dock bars, tab
// controls, the shortcut bar): a look owns them through these bases and deletes them through the
// virtual destructor; each kind's operations are declared with its painters.

class COXMenuSkin
{
public:
    virtual ~COXMenuSkin() = default;
};

class COXDockbarSkin
{
public:
    virtual ~COXDockbarSkin() = default;
};

class COXTabSkin
{
public:
    virtual ~COXTabSkin() = default;
};

class COXShortcutBarSkin
{
public:
    virtual ~COXShortcutBarSkin() = default;
};
