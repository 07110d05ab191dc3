#pragma once

// The tree a side panel shows under its buttons: it loads when the panel is
// activated, lets its entries go when the panel is deactivated, and reloads
// on Refresh.
class IPanelTree
{
public:
    virtual ~IPanelTree() = default;

    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual void Refresh() = 0;
};
