#pragma once

// The message service: every message box of the suite goes through the current
// service, so that windows ask a QMessageBox and tests a scripted responder.
// Results are the VCL modal result numbers.

#include <QMap>
#include <QString>

#include <cstdint>
#include <initializer_list>

class QWidget;

namespace korvex::dialogs {

using TModalResult = int;
// The VCL modal result numbers.
enum : TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    mrClose = 11
};

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum class TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};
inline constexpr int MsgDlgBtnCount = 12;

// The modal result of a button (mbHelp: mrNone, it does not close the box).
TModalResult ModalResultOf(TMsgDlgBtn Button);

// A set of buttons; they are shown in the order of TMsgDlgBtn.
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> Buttons) {
        for (TMsgDlgBtn b : Buttons)
            FBits |= Bit(b);
    }
    constexpr bool Contains(TMsgDlgBtn Button) const { return (FBits & Bit(Button)) != 0; }
    constexpr void Include(TMsgDlgBtn Button) { FBits |= Bit(Button); }
    constexpr void Exclude(TMsgDlgBtn Button) { FBits &= ~Bit(Button); }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr uint32_t Bits() const { return FBits; }
    constexpr bool operator==(const TMsgDlgButtons&) const = default;

private:
    static constexpr uint32_t Bit(TMsgDlgBtn b) { return uint32_t(1) << int(b); }
    uint32_t FBits = 0;
};

inline constexpr TMsgDlgButtons mbYesNo{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo,
                                              TMsgDlgBtn::mbCancel};
inline constexpr TMsgDlgButtons mbYesAllNoAllCancel{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbYesToAll,
                                                    TMsgDlgBtn::mbNo, TMsgDlgBtn::mbNoToAll,
                                                    TMsgDlgBtn::mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry,
                                                   TMsgDlgBtn::mbIgnore};
inline constexpr TMsgDlgButtons mbAbortIgnore{TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore};

// One message box to show.
struct TMessageRequest {
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    // Empty: the backend's caption for the type ("Warning", "Error", "Information",
    // "Confirm", or the application name for mtCustom).
    QString Caption;
    QString Text;
    TMsgDlgButtons Buttons{TMsgDlgBtn::mbOK};
    // The button that Enter presses; without one OK, else Yes, else Retry,
    // else the first button.
    bool HasDefaultButton = false;
    TMsgDlgBtn DefaultButton = TMsgDlgBtn::mbOK;
    // Captions chosen by the caller; a button without one gets the backend's own.
    QMap<TMsgDlgBtn, QString> ButtonCaptions;
    int HelpContext = 0;
    // Window the box belongs to (may be null).
    QWidget* Parent = nullptr;

    TMessageRequest& WithDefault(TMsgDlgBtn Button) {
        HasDefaultButton = true;
        DefaultButton = Button;
        return *this;
    }
};

class IMessageService {
public:
    virtual ~IMessageService() = default;
    // Shows the box modally and returns the modal result of the button pressed
    // (mrCancel when the box is closed without a button).
    virtual TModalResult Show(const TMessageRequest& Request) = 0;
};

// The service that boxes go to: the one set by SetMessageService, else the
// default one (the QMessageBox backend once a program installed it, see
// InstallMessageBoxService; before that, a backend that writes the box to the
// log and answers mrCancel).
IMessageService& MessageService();
// Sets the current service (not owned; nullptr returns to the default one).
void SetMessageService(IMessageService* Service);
// Sets the default service (not owned; nullptr returns to the log backend).
void SetDefaultMessageService(IMessageService* Service);

// Shorthand: MessageService().Show of a request built from the arguments.
TModalResult MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                        int HelpContext = 0);

// Makes a service current for its lifetime (for tests).
class TScopedMessageService {
public:
    explicit TScopedMessageService(IMessageService& Service);
    ~TScopedMessageService();
    TScopedMessageService(const TScopedMessageService&) = delete;
    TScopedMessageService& operator=(const TScopedMessageService&) = delete;

private:
    IMessageService* FPrevious;
};

} // namespace korvex::dialogs
