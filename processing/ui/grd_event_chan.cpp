#include "processing/ui/grd_event_chan.h"

#include "processing/core/event_builder.h"

#include "lib/ui/parts/widgets/local_message_dlg.h"
#include "platform/rtl/format.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace korvex {

namespace {

constexpr int kColumnWidths[3] = {35, 40, 80};
constexpr int kRowHeight = 20;

QTableWidgetItem* MakeItem(const QString& AText, bool ASelectable) {
    auto* item = new QTableWidgetItem(AText);
    item->setFlags(ASelectable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
    return item;
}

} // namespace

TGrdEventChan::TGrdEventChan(QWidget* Parent)
    : QTableWidget(Parent), FDigits(QRegularExpression(QStringLiteral("[0-9]{0,9}"))) {
    setColumnCount(3);
    setHorizontalHeaderLabels(
        {QStringLiteral("Line"), QStringLiteral("Chan"), QStringLiteral("Function")});
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < 3; ++c)
        setColumnWidth(c, kColumnWidths[c]);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabKeyNavigation(false);
    Redraw();
}

int TGrdEventChan::GridWidth() const {
    return kColumnWidths[0] + kColumnWidths[1] + kColumnWidths[2] +
           style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6;
}

void TGrdEventChan::ScaleBy(double Factor) {
    for (int c = 0; c < 3; ++c)
        setColumnWidth(c, int(std::nearbyint(kColumnWidths[c] * Factor)));
    verticalHeader()->setDefaultSectionSize(int(std::nearbyint(kRowHeight * Factor)));
}

void TGrdEventChan::Setup(TEventBuilder* Builder) {
    FBuilder = Builder;
    FList.Clear();
    if (FBuilder)
        FBuilder->GetEvChanList(FList);
    FChanged = false;
    Redraw();
    MoveTo(0, ColChan);
}

void TGrdEventChan::Redraw() {
    const bool busy = FBusy;
    FBusy = true;
    const int row = currentRow();
    const int column = currentColumn();
    setRowCount(FList.Count() + 1);
    for (int i = 1; i <= FList.Count(); ++i) {
        const TEvChanEntry* e = FList.GetEntry(i);
        setItem(i - 1, ColLine, MakeItem(QString::number(i) + QLatin1Char(':'), false));
        setItem(i - 1, ColChan, MakeItem(QString::number(e->Channel), true));
        setItem(i - 1, ColFunc, MakeItem(EvChanFuncText(e->Function), true));
    }
    const int star = FList.Count();
    setItem(star, ColLine, MakeItem(QStringLiteral("*"), false));
    setItem(star, ColChan, MakeItem(QString(), true));
    setItem(star, ColFunc, MakeItem(QString(), false));
    if (row >= 0)
        setCurrentCell(std::min(row, star),
                       IsStarRow(std::min(row, star)) ? ColChan : std::max(column, int(ColChan)));
    FFreshCell = true;
    FBusy = busy;
}

void TGrdEventChan::WriteBack() {
    if (FBuilder)
        FBuilder->SetEvChanList(&FList);
    Redraw();
    FChanged = false;
}

void TGrdEventChan::AddNewEntry() {
    FList.SortByChannel();
    const int32_t channel = FList.Count() > 0 ? FList.GetEntry(FList.Count())->Channel : 1;
    FList.AddEntry(channel, ecoNorm);
    WriteBack();
}

void TGrdEventChan::MoveTo(int Row, int Column) {
    const bool busy = FBusy;
    FBusy = true;
    setCurrentCell(Row, Column);
    FBusy = busy;
    FFreshCell = true;
}

bool TGrdEventChan::CheckChannelCell(int Row, bool RowChange) {
    if (Row < 0 || Row >= FList.Count())
        return true; // the "*" row is not checked
    TEvChanEntry* entry = FList.GetEntry(Row + 1);
    const bool changedBefore = FChanged;
    bool isNumber = false;
    const int value = item(Row, ColChan) ? item(Row, ColChan)->text().toInt(&isNumber) : 0;
    const int channel = isNumber ? value : 0;
    if (channel == 0) {
        FList.DeleteEntry(Row + 1);
        WriteBack();
        return true;
    }
    QString error;
    const int used = FList.FindChannel(channel);
    if (channel < 1 || channel > 255)
        error = QStringLiteral("Channel not in range 1..255!");
    else if (used > 0 && used != Row + 1)
        error = rtl::Format(QStringLiteral("Channel %d already used in line %d!"), {channel, used});
    if (!error.isEmpty()) {
        // The box takes the focus: no check may run while it is shown.
        const bool busy = FBusy;
        FBusy = true;
        ErrorBox(error, this);
        FBusy = busy;
        item(Row, ColChan)->setText(QString::number(entry->Channel));
        FFreshCell = true;
        setFocus();
        return false;
    }
    entry->Channel = channel;
    FChanged = true;
    if (FBuilder)
        FBuilder->SetEvChanList(&FList);
    if (RowChange && changedBefore) {
        FList.SortByChannel();
        WriteBack();
    }
    return true;
}

void TGrdEventChan::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
    if (FBusy || !Current.isValid()) {
        QTableWidget::currentChanged(Current, Previous);
        return;
    }
    const bool rowChange = Previous.isValid() && Current.row() != Previous.row();
    const bool leavesChannel =
        Previous.isValid() && Previous.column() == ColChan && Current.column() != ColChan;
    int row = Current.row();
    int column = Current.column();
    if (rowChange || leavesChannel) {
        const int count = FList.Count();
        if (!CheckChannelCell(Previous.row(), rowChange)) {
            MoveTo(Previous.row(), Previous.column());
            return;
        }
        if (FList.Count() < count && row > Previous.row())
            --row; // the left row was deleted
    }
    if (column == ColLine)
        column = ColChan;
    if (IsStarRow(row) && column == ColFunc)
        column = ColChan;
    row = std::min(row, FList.Count());
    QTableWidget::currentChanged(Current, Previous);
    if (row != Current.row() || column != Current.column() || row != currentRow())
        MoveTo(row, column);
    FFreshCell = true;
}

void TGrdEventChan::keyPressEvent(QKeyEvent* Event) {
    const int row = currentRow();
    const int column = currentColumn();
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        if (column == ColChan) {
            if (CheckChannelCell(row, false) && !IsStarRow(currentRow()))
                MoveTo(currentRow(), ColFunc);
        } else if (column == ColFunc && row + 1 < rowCount()) {
            setCurrentCell(row + 1, ColChan);
        }
        return;
    }
    const QString text = Event->text();
    if (text.isEmpty() || !text.at(0).isPrint()) {
        if (Event->key() == Qt::Key_Backspace && column == ColChan && !IsStarRow(row)) {
            QString cell = item(row, ColChan)->text();
            cell.chop(1);
            item(row, ColChan)->setText(cell);
            FFreshCell = false;
            return;
        }
        QTableWidget::keyPressEvent(Event);
        return;
    }
    if (row < 0)
        return;
    if (IsStarRow(row))
        AddNewEntry();
    TEvChanEntry* entry = FList.GetEntry(row + 1);
    if (!entry)
        return;
    if (currentColumn() == ColChan) {
        QString candidate = FFreshCell ? text : item(row, ColChan)->text() + text;
        int pos = 0;
        if (FDigits.validate(candidate, pos) == QValidator::Acceptable) {
            item(row, ColChan)->setText(candidate);
            FFreshCell = false;
        }
        return;
    }
    if (currentColumn() == ColFunc) {
        switch (text.at(0).toUpper().unicode()) {
        case 'N':
            entry->Function = ecoNorm;
            break;
        case 'G':
            entry->Function = ecoGuard;
            break;
        case 'C':
            entry->Function = ecoCombined;
            break;
        case 'U':
            FList.DeleteEntry(row + 1);
            break;
        default:
            return;
        }
        WriteBack();
    }
}

void TGrdEventChan::focusOutEvent(QFocusEvent* Event) {
    // Twice, so that a change in the last edited cell is sorted as well.
    if (!FBusy && CheckChannelCell(currentRow(), true))
        CheckChannelCell(currentRow(), true);
    QTableWidget::focusOutEvent(Event);
}

} // namespace korvex
