#pragma once

// The controls of one class under a data source, numbered for the captions of the
// data-control tree ("Fl1", "Fl2", ...). A concrete sub-list names its class and
// prefix in its default constructor; the class operations make one through it:
//     TControlSubList::ClassTreeIDCaption<TFilterProcessorList>(Control, ...)

#include "lib/dataflow/tree/control_list.h"
#include "lib/dataflow/tree/data_control_types.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace korvex {

class TDataControl;

// A class reference: tells whether a control is of the class or derived from it.
using TControlClass = std::function<bool(const TDataControl* AControl)>;

template <typename T> TControlClass ControlClassOf() {
    return [](const TDataControl* AControl) { return dynamic_cast<const T*>(AControl) != nullptr; };
}

class TControlSubList : public TControlList {
public:
    // An empty list for that class (empty: no class) and tree-identifier prefix.
    TControlSubList(TControlClass ControlClass, const QString& IDText);
    virtual ~TControlSubList() = default;

    const TControlClass& ControlClass() const { return FControlClass; }
    const QString& IDText() const { return FIDText; }

    // The controls of Controls that are of the list's class; nothing without a class.
    virtual void Build(const TControlList& Controls);
    // The control's CustomID when positive; otherwise the lowest positive number
    // that no control of the list uses, stored in the control.
    int32_t GetUpdateCustomID(const TControlList& Controls, TDataControl* Control);
    // The server part of the tree identification followed by "<prefix><number>"
    // (": <caption>" with IncludeCaption), in parentheses while the control's
    // server chain is not activated.
    void TreeIDCaption(TDataControl* Control, TIDVisible IDVisible, QString& Text,
                       bool IncludeCaption);

    template <typename TSubList>
    static void ClassTreeIDCaption(TDataControl* Control, TIDVisible IDVisible, QString& Text,
                                   bool IncludeCaption) {
        TSubList list;
        list.TreeIDCaption(Control, IDVisible, Text, IncludeCaption);
    }
    template <typename TSubList> static int32_t GetCount(const TControlList& Controls) {
        TSubList list;
        list.Build(Controls);
        return list.Count();
    }

private:
    TControlClass FControlClass;
    QString FIDText;
};

} // namespace korvex
