#include "lib/ui/parts/widgets/local_message_dlg.h"

#include "platform/dialogs/messages/scripted_responder.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QWidget>

namespace korvex {
namespace {

using dialogs::TMsgDlgBtn;
using dialogs::TMsgDlgType;

TEST(LocalMessageDlg, CaptionFollowsTheType) {
    dialogs::TScriptedResponder responder;
    dialogs::TScopedMessageService scope(responder);
    const struct {
        TMsgDlgType type;
        const char* caption;
    } rows[] = {{TMsgDlgType::mtWarning, "Warning"},
                {TMsgDlgType::mtError, "Error"},
                {TMsgDlgType::mtInformation, "Information"},
                {TMsgDlgType::mtConfirmation, "Confirm"},
                {TMsgDlgType::mtCustom, ""}};
    for (const auto& row : rows) {
        responder.Push(dialogs::mrOk);
        EXPECT_EQ(LocalMessageDlg("Text", row.type, {TMsgDlgBtn::mbOK}, 7), dialogs::mrOk);
        EXPECT_EQ(responder.Last().Caption, row.caption);
        EXPECT_EQ(responder.Last().Text, "Text");
        EXPECT_EQ(responder.Last().Type, row.type);
    }
}

TEST(LocalMessageDlg, ErrorBoxHasTheOkCaption) {
    dialogs::TScriptedResponder responder;
    dialogs::TScopedMessageService scope(responder);
    responder.Push(dialogs::mrOk);
    LocalMessageDlg("Could not save.", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    EXPECT_EQ(responder.Last().Caption, "Error");
    EXPECT_EQ(responder.Last().ButtonCaptions.value(TMsgDlgBtn::mbOK), "&OK");
    EXPECT_FALSE(responder.Last().HasDefaultButton);

    // The programs' own error box is that box.
    QWidget window;
    responder.Push(dialogs::mrOk);
    ErrorBox("Could not open.", &window);
    EXPECT_EQ(responder.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(responder.Last().Caption, "Error");
    EXPECT_EQ(responder.Last().Text, "Could not open.");
    EXPECT_EQ(responder.Last().ButtonCaptions.keys(), QList<TMsgDlgBtn>{TMsgDlgBtn::mbOK});
    EXPECT_EQ(responder.Last().ButtonCaptions.value(TMsgDlgBtn::mbOK), "&OK");
}

TEST(LocalMessageDlg, ButtonsCarryTheCommonTexts) {
    dialogs::TScriptedResponder responder;
    dialogs::TScopedMessageService scope(responder);
    responder.Push(dialogs::mrNoToAll);
    const dialogs::TMsgDlgButtons all{
        TMsgDlgBtn::mbOK,      TMsgDlgBtn::mbCancel,   TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry,
        TMsgDlgBtn::mbIgnore,  TMsgDlgBtn::mbYes,      TMsgDlgBtn::mbNo,    TMsgDlgBtn::mbAll,
        TMsgDlgBtn::mbNoToAll, TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbHelp};
    EXPECT_EQ(LocalMessageDlg("?", TMsgDlgType::mtConfirmation, all, 0), dialogs::mrNoToAll);
    const auto& captions = responder.Last().ButtonCaptions;
    const QList<QPair<TMsgDlgBtn, QString>> expected = {{TMsgDlgBtn::mbOK, "&OK"},
                                                        {TMsgDlgBtn::mbCancel, "&Cancel"},
                                                        {TMsgDlgBtn::mbAbort, "Abort"},
                                                        {TMsgDlgBtn::mbRetry, "Retry"},
                                                        {TMsgDlgBtn::mbIgnore, "Ignore"},
                                                        {TMsgDlgBtn::mbYes, "Yes"},
                                                        {TMsgDlgBtn::mbNo, "No"},
                                                        {TMsgDlgBtn::mbAll, "All"},
                                                        {TMsgDlgBtn::mbNoToAll, "No to All"},
                                                        {TMsgDlgBtn::mbYesToAll, "Yes to All"}};
    for (const auto& [button, caption] : expected)
        EXPECT_EQ(captions.value(button), caption) << caption.toStdString();
    // Help has no modal result and keeps the platform's caption.
    EXPECT_FALSE(captions.contains(TMsgDlgBtn::mbHelp));
}

TEST(SetDialogButtonCaptions, CaptionsAndDefaultByModalResult) {
    QDialog form;
    auto* ok = new QPushButton("x", &form);
    auto* cancel = new QPushButton("y", &form);
    auto* yes = new QPushButton("z", &form);
    auto* other = new QPushButton("Details", &form);
    SetButtonModalResult(ok, dialogs::mrOk);
    SetButtonModalResult(cancel, dialogs::mrCancel);
    SetButtonModalResult(yes, dialogs::mrYes);
    ok->setDefault(true);
    form.show();
    SetDialogButtonCaptions(&form, dialogs::mrCancel);
    EXPECT_EQ(ok->text(), "&OK");
    EXPECT_EQ(cancel->text(), "&Cancel");
    EXPECT_EQ(yes->text(), "Yes");
    EXPECT_EQ(other->text(), "Details");
    EXPECT_FALSE(ok->isDefault());
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_EQ(form.focusWidget(), cancel);
    SetDialogButtonCaptions(&form, dialogs::mrNone);
    EXPECT_FALSE(cancel->isDefault());
    EXPECT_FALSE(other->isDefault());
}

} // namespace
} // namespace korvex
