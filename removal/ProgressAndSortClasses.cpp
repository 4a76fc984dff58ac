#include "removal/ProgressAndSortClasses.h"

#include "removal/EUProgressView.h"
#include "removal/NSProgressBar.h"
#include "removal/SortButton.h"
#include "removal/SortViewController.h"
#include "services/Palette.h"

void registerProgressAndSortClasses() {
    NSProgressBar::registerClass();
    EUProgressView::registerClass();
    SortButton::registerClass();
    SortViewController::registerClass();
    Palette::registerInterfaceColors();
}
