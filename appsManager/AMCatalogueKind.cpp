#include "appsManager/AMCatalogueKind.h"

#include <algorithm>
#include <array>

#include "appsManager/RelatedAppFilesScanner.h"
#include "platform/foundation/NSString.h"

std::string AMCatalogueKind::headerWord(int type) {
    switch (type) {
        case 0:
            return "   Applications";
        case 1:
        case 2:
        case 3:
            return "   Items";
        default:
            return "";
    }
}

bool AMCatalogueKind::hasItemExtension(int type, const std::string& name) {
    static const std::array<const char*, 8> kPluginExtensions = {
        "app",        "plugin",      "webplugin",  "component",
        "mdimporter", "qlgenerator", "dictionary", "safariextz"};
    const std::string extension = ns::pathExtension(name);
    switch (type) {
        case 0:
            return extension == "app";
        case 1:
            return std::find(kPluginExtensions.begin(), kPluginExtensions.end(), extension) !=
                   kPluginExtensions.end();
        case 2:
            return extension == "prefPane";
        case 3:
            return extension == "wdgt";
        default:
            return false;
    }
}

BundleFolderWalk::Rules AMCatalogueKind::walkRules(int type) {
    BundleFolderWalk::Rules rules;
    rules.isItem = [type](const std::string& name) { return hasItemExtension(type, name); };
    rules.itemsAreFolders = type == 0;
    return rules;
}

BundleFolderWalk AMCatalogueKind::walk(int type, const std::shared_ptr<AMScanDelivery>& delivery) {
    return BundleFolderWalk(
        walkRules(type),
        [delivery](const std::shared_ptr<const AMScanFolder>& folder, const std::string& name,
                   const std::string&) { delivery->add(folder, name); },
        [delivery] { delivery->poll(); });
}

AMScanDelivery::Make AMCatalogueKind::itemMaker(int type) {
    return [appFlag = type == 0](const AMScanFolder& folder, const std::string& name) {
        return RelatedAppFilesScanner::constructItemInFolder(folder, name, appFlag);
    };
}
