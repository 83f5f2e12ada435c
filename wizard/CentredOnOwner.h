#pragma once

// While one lives, a message window that this thread shows is centred on the
// window it belongs to (its owner) whenever it takes a size, within the
// owner's screen. On Windows the toolkit shows a message window as a task dialog,
// which places itself: Wine opens it at its owner's top left corner, over the
// owner's title. Elsewhere it does nothing: GTK centres a message window on
// its parent by itself.
class CentredOnOwner
{
public:
    CentredOnOwner();
    ~CentredOnOwner();
    CentredOnOwner(const CentredOnOwner&) = delete;
    CentredOnOwner& operator=(const CentredOnOwner&) = delete;
};
