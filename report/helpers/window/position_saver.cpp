#include "report/helpers/window/position_saver.h"

#include "lib/settings/user_registry.h"
#include "lib/ui/parts/widgets/local_message_dlg.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <atomic>
#include <optional>

namespace korvex {

namespace {

std::atomic<bool> gAccessWarningShown{false};

std::optional<int32_t> ReadStoredInteger(const TRegistry& Reg, const QString& Name) {
    if (!Reg.ValueExists(Name) || Reg.GetDataType(Name) != rdInteger)
        return std::nullopt;
    return Reg.ReadInteger(Name);
}

QRect VirtualDesktop() {
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    return desktop;
}

} // namespace

QString PositionKeyName(const QString& ID, const QString& ApplicationTitle) {
    QString id = ID;
    QString subPath;
    const qsizetype slash = id.lastIndexOf(u'\\');
    if (slash >= 0) {
        subPath = id.left(slash + 1);
        id = id.mid(slash + 1);
        const QString titlePrefix = ApplicationTitle + u'\\';
        if (!ApplicationTitle.isEmpty() && subPath.startsWith(titlePrefix, Qt::CaseInsensitive))
            subPath = subPath.mid(titlePrefix.size());
    }
    QString key = subPath + QStringLiteral("Position");
    if (!id.isEmpty())
        key += u'-' + id;
    return key;
}

QRect ShiftIntoDesktop(const QRect& R, const QRect& Desktop) {
    QRect r = R;
    if (r.left() < Desktop.left())
        r.moveLeft(Desktop.left());
    if (r.top() < Desktop.top())
        r.moveTop(Desktop.top());
    if (r.x() + r.width() > Desktop.x() + Desktop.width())
        r.moveLeft(Desktop.x() + Desktop.width() - r.width());
    if (r.y() + r.height() > Desktop.y() + Desktop.height())
        r.moveTop(Desktop.y() + Desktop.height() - r.height());
    return r;
}

QRect CenteredFormRect(const QSize& ScreenSize, const QSize& FormSize) {
    return QRect((ScreenSize.width() - FormSize.width()) / 2,
                 (ScreenSize.height() - FormSize.height()) / 2, FormSize.width() + 1,
                 FormSize.height());
}

void TPositionSaver::SaveToRegistry(const QWidget& AForm) const {
    TUserRegistry reg;
    if (!reg.OpenApplicationKey(true)) {
        ShowRegistryAccessWarning();
        return;
    }
    if (!reg.OpenKey(PositionKeyName(FID, reg.Application()), true))
        return;
    // Qt gives the normal rectangle in screen coordinates already.
    const bool maximized = AForm.isMaximized();
    const QRect r = maximized ? AForm.normalGeometry() : AForm.geometry();
    try {
        reg.WriteInteger(QStringLiteral("Maximized"), maximized ? 1 : 0);
        reg.WriteInteger(QStringLiteral("Left"), r.left());
        reg.WriteInteger(QStringLiteral("Top"), r.top());
        reg.WriteInteger(QStringLiteral("Width"), r.width());
        reg.WriteInteger(QStringLiteral("Height"), r.height());
    } catch (const ERegistryException&) {
        ShowRegistryAccessWarning();
    }
}

void TPositionSaver::LoadFromRegistry(QWidget& AForm) const {
    TUserRegistry reg;
    if (!reg.OpenApplicationKey(false))
        return;
    // A missing position key reads as a key without values.
    const bool hasKey = reg.OpenKey(PositionKeyName(FID, reg.Application()), false);
    std::optional<int32_t> left, top, width, height, maximized;
    if (hasKey) {
        left = ReadStoredInteger(reg, QStringLiteral("Left"));
        top = ReadStoredInteger(reg, QStringLiteral("Top"));
        width = ReadStoredInteger(reg, QStringLiteral("Width"));
        height = ReadStoredInteger(reg, QStringLiteral("Height"));
        maximized = ReadStoredInteger(reg, QStringLiteral("Maximized"));
    }
    if (left && top && width && height) {
        AForm.setGeometry(ShiftIntoDesktop(QRect(*left, *top, *width, *height), VirtualDesktop()));
    } else if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        AForm.setGeometry(CenteredFormRect(primary->geometry().size(), AForm.size()));
    }
    if (maximized) {
        if (*maximized != 0)
            AForm.setWindowState(AForm.windowState() | Qt::WindowMaximized);
        else
            AForm.setWindowState(AForm.windowState() & ~Qt::WindowMaximized);
    }
}

void LoadFormPosition(QWidget& Form, const QString& ID) {
    TPositionSaver(ID).LoadFromRegistry(Form);
}

void SaveFormPosition(const QWidget& Form, const QString& ID) {
    TPositionSaver(ID).SaveToRegistry(Form);
}

void ShowRegistryAccessWarning() {
    if (gAccessWarningShown.exchange(true))
        return;
    LocalMessageDlg(
        QStringLiteral(
            "You do not have the necessary user access rights for write access in "
            "HKEY_CURRENT_USER/Software.\rYou can continue to use this program but some program "
            "settings cannot be saved or loaded.\rPlease contact your system administrator to "
            "modify the registry security rights for your user group\ras soon as possible (run "
            "\"regedt32.exe\" but be careful)."),
        dialogs::TMsgDlgType::mtWarning, {dialogs::TMsgDlgBtn::mbOK}, 0);
}

bool RegistryAccessWarningShown() {
    return gAccessWarningShown.load();
}

} // namespace korvex
