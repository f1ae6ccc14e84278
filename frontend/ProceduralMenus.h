// The "&Inserisci" and "&Analisi" popups, filled from the data side's menu trees every time
// they open, and the commands of their items: the path of the items the user went through,
// for mouse and keyboard alike, finds the chosen item again for the input or analysis entry.
#pragma once

#include "frontend/pagerules/MenuWalk.h"
#include "platform/qt/FrameWindow.h"

#include <QObject>

#include <cstdint>

class QMenu;

namespace ruv {

class CZetMainFrame;

class CProceduralMenus : public QObject {
public:
    explicit CProceduralMenus(CZetMainFrame& frame);

    // A popup of the menu bar opens (its index there).
    void OnTopPopup(QMenu* popup, int index);
    // Appends the items of one sub-list of a tree to the popup, after emptying it.
    void FillPopup(QMenu* popup, int32_t list, int32_t parent);
    // The update test of a command id 10000-19999.
    qt::CommandState State(int32_t id) const;
    // The chosen command: output file, busy state, the data side's entry, the refresh.
    void RunProceduralCommand(int32_t id);

    const menuwalk::MenuPath& path() const { return path_; }

private:
    void subPopupOpens(QMenu* parent, QMenu* popup);
    void highlighted(QMenu* popup, QAction* action);
    void triggered(QMenu* popup, int32_t id);

    CZetMainFrame& frame_;
    menuwalk::MenuPath path_;
};

} // namespace ruv
