#pragma once

// The program information box (About box): header with logo, the program's
// title and release, the support contact with mail and web links, the system
// report and the rights notice.

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPoint>
#include <QString>

#include <cstdint>

class QPlainTextEdit;
class QPushButton;

namespace korvex {

// The support contact and texts of the box (settings of the suite).
struct TSupportContact {
    QString Name = QStringLiteral("Korvex-Tamlin Support");
    QString Street = QStringLiteral("Harbour Road 12");
    QString PostalTown = QStringLiteral("4711 Tamlin");
    QString Fax = QStringLiteral("+00 123 456 789");
    QString Email = QStringLiteral("support@korvex-tamlin.example");
    QString Web = QStringLiteral("www.korvex-tamlin.example");
    QString RightsNotice = QStringLiteral("Copyright \u00A9 Korvex-Tamlin. All rights reserved.");
    QString HeaderText = QStringLiteral("Acoustic emission data analysis");
};

TSupportContact SupportContact();
void SetSupportContact(const TSupportContact& Contact);

// The title without a bracketed suffix ("Wardex [beta]" -> "Wardex"); a title
// whose "[" is not followed by a "]" stays as it is.
QString ProgramInfoAppName(const QString& Title);
// Subject and body of the support mail of the e-mail link.
QString SupportMailSubject(const QString& Title, uint32_t Thread);
QString SupportMailBody(const QString& Title);

// A label drawn three times: one pixel down-right in white, one pixel up-left
// in grey, then in place in its colour.
class TLbEmbossed : public QLabel {
public:
    explicit TLbEmbossed(QWidget* Parent = nullptr);
    bool Embossed() const { return FEmbossed; }
    void SetEmbossed(bool Embossed);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    bool FEmbossed = true;
    bool FInDraw = false;
};

// The header: a maroon bar, a dark blue bar with a white text line and the logo.
class TPnHeaderRB : public QWidget {
public:
    explicit TPnHeaderRB(QWidget* Parent = nullptr);
    void SetIndents(int Left, int Top, int Right);
    void SetText(const QString& Text);
    QString Text() const;
    int RedBarHeight() const { return FIndentTop + 44; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Place();

    QLabel* FLbBlueText;
    QPixmap FImgKorvex;
    int FIndentLeft = 8;
    int FIndentTop = 8;
    int FIndentRight = 8;
};

// The group "Application:": the program's title and its release, both embossed.
class TGrpApplication : public QGroupBox {
public:
    explicit TGrpApplication(QWidget* Parent = nullptr);
    // The title label's text.
    QString AppName() const;
    void SetAppName(const QString& Name);
    // "Release: " and the program's version text ("Freeware " in front for
    // freeware builds), from the release constants the program set at start.
    void ShowRelease();

    TLbEmbossed* LbTitle() const { return FLbTitle; }
    TLbEmbossed* LbRelease() const { return FLbRelease; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    TLbEmbossed* FLbTitle;
    TLbEmbossed* FLbRelease;
};

// The rights notice at the bottom of the box: white on dark blue.
class TPnCopyright : public QLabel {
public:
    explicit TPnCopyright(QWidget* Parent = nullptr);
};

class TfmInfo2 : public QDialog {
public:
    explicit TfmInfo2(QWidget* AOwner = nullptr);

    QString AppName() const;
    void SetAppName(const QString& Name);
    // "C&lose" unless set ("Con&tinue" for a box that lets a program go on).
    void SetCloseCaption(const QString& Caption);

    TGrpApplication* GrpApp() const { return FGrpApp; }
    TPnCopyright* PnCopyright() const { return FPnCopyright; }
    QLabel* TitleLabel() const { return FGrpApp->LbTitle(); }
    QLabel* ReleaseLabel() const { return FGrpApp->LbRelease(); }
    QPlainTextEdit* InfoMemo() const { return FMoInfo; }
    QPushButton* CloseButton() const { return FBtnClose; }
    QLabel* EmailLink() const { return FLbEmail; }
    QLabel* WebLink() const { return FLbWeb; }

    // Escape closes with the modal result OK, as the close button does.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    void Place();
    void SendSupportMail();

    TPnHeaderRB* FPnHeaderRB;
    TGrpApplication* FGrpApp;
    QGroupBox* FGrpSupport;
    QWidget* FGrdSupport;
    QLabel* FLbEmail = nullptr;
    QLabel* FLbWeb = nullptr;
    QGroupBox* FGrpInfo;
    QPlainTextEdit* FMoInfo;
    TPnCopyright* FPnCopyright;
    QPushButton* FBtnClose;
    QString FBtnCloseText;
    QPoint FDragOffset;
};

// Shows the box for Title modally.
void ShowProgramInfo(const QString& Title, bool ContinueCaption);
// ShowProgramInfo of the application title ("™" appended with the trademark flag).
void ShowAboutBox(bool ContinueCaption);

} // namespace korvex
