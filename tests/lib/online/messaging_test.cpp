#include "lib/online/messager_types.h"
#include "lib/online/pri_receiver.h"
#include "lib/online/tra_receiver.h"
#include "lib/online/window_list.h"
#include "platform/dialogs/messages/scripted_responder.h"
#include "tests/support/acqsim/acq_scheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <optional>

namespace korvex {
namespace {

int64_t WinIDOf(HWND h) {
    int64_t v = -1;
    ipc::GetProperty(h, "KorvexWinID", v);
    return v;
}

TEST(MessagerTypes, TextsInOrder) {
    const char* const ids[] = {"Undefined", "Scheduler", "S-PRI", "S-TRA",    "S-TRF",
                               "R-PRI",     "R-TRA",     "R-TRF", "AcqClient"};
    for (int i = 0; i < MessagerIDCount; ++i)
        EXPECT_EQ(MessagerIDText(TMessagerID(i)), ids[i]) << i;
    EXPECT_EQ(MessagerIDText(TMessagerID(9)), "");
    const char* const states[] = {"[checking]", "[creating file]", "[restarted]",
                                  "[resumed]",  "[running]",       "[suspended]"};
    for (int i = 0; i < SenderStatusCount; ++i)
        EXPECT_EQ(SenderStatusText(TSenderStatus(i)), states[i]) << i;
    EXPECT_EQ(MessagingVersionText(258), "V1.2");
    EXPECT_EQ(MessagingVersionText(259), "V1.3");
    EXPECT_EQ(MessagingVersionText(0x10A0C), "V10.12");
}

TEST(Messager, WindowPropertiesByKind) {
    TMessager plain;
    TReceiverMessager receiver;
    TPRIReceiver pri;
    TTRAReceiver tra;
    EXPECT_EQ(WinIDOf(plain.WindowHandle()), 0);
    EXPECT_EQ(WinIDOf(receiver.WindowHandle()), 20);
    EXPECT_EQ(WinIDOf(pri.WindowHandle()), 21);
    EXPECT_EQ(WinIDOf(tra.WindowHandle()), 22);
    EXPECT_EQ(pri.ID(), mid_PRIReceiver);
    EXPECT_EQ(tra.ID(), mid_TRAReceiver);
    EXPECT_EQ(plain.ID(), mid_Undefined);
    EXPECT_EQ(pri.IniFileCaption(), "PRIFile");
    EXPECT_EQ(tra.IniFileCaption(), "TRAFile");
    EXPECT_EQ(receiver.IniFileCaption(), "UnknownFileType");
    EXPECT_TRUE(plain.Enabled());
    // Other processes see the window's handle, never the object's address.
    int64_t respond = 0;
    ASSERT_TRUE(ipc::GetProperty(plain.WindowHandle(), "RespondAddress", respond));
    EXPECT_EQ(respond, plain.WindowHandle());
    EXPECT_EQ(ipc::GetText(plain.WindowHandle()), QCoreApplication::applicationName());
}

TEST(Messager, TitleWhenAProgramSetsOne) {
    SetMessagerTitle("Sortex");
    TMessager m;
    SetMessagerTitle({});
    EXPECT_EQ(ipc::GetText(m.WindowHandle()), "Sortex");
    const TWindowEntry entry(mid_Undefined, m.WindowHandle(), true);
    EXPECT_EQ(entry.Caption(), "Sortex");
}

TEST(Messager, AnswersPingAndLeavesOtherNumbersToTheDefault) {
    TPRIReceiver m;
    struct Row {
        const char* name;
        uint32_t msg;
        int64_t reply;
    } rows[] = {
        {"ping", 1030, 1026},
        {"below the range", 1024, 0},
        {"above the range", 1175, 0},
        {"a status message from nobody", 1035, 0},
        {"a running message from nobody", 1040, 0},
    };
    for (const Row& r : rows) {
        const ipc::TSendResult s = ipc::SendMessage(0, m.WindowHandle(), r.msg, 0, 0);
        EXPECT_TRUE(s.Delivered) << r.name;
        EXPECT_EQ(s.Reply, r.reply) << r.name;
    }
    EXPECT_EQ(m.LastMessage(), ssUndefined);
    const TWindowEntry entry(mid_PRIReceiver, m.WindowHandle(), false);
    EXPECT_TRUE(entry.Ping());
    EXPECT_TRUE(entry.Caption().isEmpty());
}

TEST(Messager, DestroyRemovesTheWindow) {
    HWND h = 0;
    {
        TTRAReceiver m;
        h = m.WindowHandle();
        EXPECT_EQ(FindWindowByPropID(22), h);
    }
    EXPECT_FALSE(ipc::EndpointExists(h));
    EXPECT_EQ(FindWindowByPropID(22), 0);
}

TEST(WindowList, EntriesByHandleCaptionAndIndex) {
    TMessager a;
    SetMessagerTitle("Second");
    TMessager b;
    SetMessagerTitle({});
    TWindowList list;
    TWindowEntry* ea = list.AddEntry(mid_PRIReceiver, a.WindowHandle());
    list.AddEntry(mid_TRAReceiver, b.WindowHandle());
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(ea->IsNew());
    EXPECT_EQ(list.FindWindow(b.WindowHandle())->ID(), mid_TRAReceiver);
    EXPECT_EQ(list.FindWindowCaption("Second")->Handle(), b.WindowHandle());
    EXPECT_EQ(list.FindWindowCaption("second"), nullptr); // exact, case-sensitive
    EXPECT_EQ(list.Items(1), ea);
    EXPECT_EQ(list.Items(0), nullptr);
    EXPECT_EQ(list.Items(3), nullptr);

    ea->SetIsNew(false);
    TWindowEntry* copy = list.AddAssign(*ea);
    EXPECT_NE(copy, ea);
    EXPECT_FALSE(copy->IsNew());
    EXPECT_EQ(copy->Caption(), ea->Caption());
    EXPECT_EQ(copy->Handle(), ea->Handle());
    EXPECT_EQ(list.Count(), 3);

    EXPECT_TRUE(list.DeleteHandle(a.WindowHandle())); // the first of the two
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(2), copy);
    EXPECT_FALSE(list.DeleteHandle(12345));
    list.RemoveEntry(copy);
    EXPECT_EQ(list.Count(), 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// Connecting to schedulers of several messaging versions.
TEST(UserMessager, ConnectChecksTheSchedulersVersion) {
    struct Row {
        const char* name;
        std::optional<int64_t> version;
        bool connects;
        bool box;
    } rows[] = {
        {"current version", 258, true, false},
        {"extra high bits", 0x30102, true, false},
        {"newer version", 259, false, true},
        {"version 0", 0, false, false},
        {"no version property", std::nullopt, false, false},
    };
    for (const Row& r : rows) {
        dialogs::TScriptedResponder responder;
        responder.SetDefaultAnswer(dialogs::mrOk);
        dialogs::TScopedMessageService scope(responder);
        test::TAcqScheduler scheduler(r.version);
        TPRIReceiver receiver;
        EXPECT_EQ(receiver.Connect(), r.connects) << r.name;
        EXPECT_EQ(receiver.Connected(), r.connects) << r.name;
        EXPECT_EQ(responder.Count(), r.box ? 1 : 0) << r.name;
        EXPECT_EQ(scheduler.Registrations(), r.connects ? 1 : 0) << r.name;
        if (r.connects) {
            ASSERT_EQ(scheduler.Receivers().size(), 1u) << r.name;
            EXPECT_EQ(scheduler.Receivers()[0], receiver.WindowHandle()) << r.name;
            EXPECT_EQ(receiver.Scheduler()->Handle(), scheduler.Handle()) << r.name;
            EXPECT_EQ(receiver.Scheduler()->Caption(), "Message Scheduler") << r.name;
        }
        if (r.box) {
            EXPECT_EQ(responder.Last().Type, dialogs::TMsgDlgType::mtError);
            EXPECT_EQ(responder.Last().Text, QCoreApplication::applicationName() +
                                                 " (Messager V1.2) is not compatible to the "
                                                 "current version of Message Scheduler "
                                                 " (Messager V1.3).\rNo online support available.");
        }
    }
}

TEST(UserMessager, NoSchedulerIsSilentlyOffline) {
    dialogs::TScriptedResponder responder;
    dialogs::TScopedMessageService scope(responder);
    TPRIReceiver receiver;
    EXPECT_FALSE(receiver.Connect());
    EXPECT_TRUE(receiver.CanConnect());
    EXPECT_EQ(responder.Count(), 0);
    EXPECT_FALSE(receiver.Disconnect(false)); // no scheduler known
}

TEST(UserMessager, RefusedRegistrationIsNotConnected) {
    test::TAcqScheduler scheduler;
    scheduler.SetRefuseRegistration(true);
    TPRIReceiver receiver;
    EXPECT_FALSE(receiver.Connect());
}

TEST(UserMessager, DisconnectAndConnectNowMessages) {
    test::TAcqScheduler scheduler;
    TPRIReceiver receiver;
    const HWND h = receiver.WindowHandle();
    // "Connect now" before any connection was asked for: refused.
    EXPECT_EQ(ipc::SendMessage(0, h, 1028, 0, 0).Reply, 0);
    EXPECT_EQ(scheduler.Registrations(), 0);
    ASSERT_TRUE(receiver.Connect());
    // The disconnect message unregisters, but not for good.
    EXPECT_EQ(ipc::SendMessage(0, h, 1029, 0, 0).Reply, 1026);
    EXPECT_FALSE(receiver.Connected());
    EXPECT_EQ(scheduler.Unregistrations(), 1);
    EXPECT_EQ(ipc::SendMessage(0, h, 1028, 0, 0).Reply, 1026);
    EXPECT_TRUE(receiver.Connected());
    EXPECT_EQ(scheduler.Registrations(), 2);
    // For good: "connect now" answers 0 and does not connect.
    EXPECT_TRUE(receiver.Disconnect(true));
    EXPECT_EQ(ipc::SendMessage(0, h, 1028, 0, 0).Reply, 0);
    EXPECT_FALSE(receiver.Connected());
    EXPECT_EQ(scheduler.Registrations(), 2);
    // Disconnect without a scheduler: 0.
    EXPECT_EQ(ipc::SendMessage(0, h, 1029, 0, 0).Reply, 0);
}

TEST(UserMessager, DestructionUnregisters) {
    test::TAcqScheduler scheduler;
    {
        TTRAReceiver receiver;
        ASSERT_TRUE(receiver.Connect());
        EXPECT_EQ(scheduler.Receivers().size(), 1u);
    }
    EXPECT_EQ(scheduler.Unregistrations(), 1);
    EXPECT_TRUE(scheduler.Receivers().empty());
}

} // namespace
} // namespace korvex
