#include "appsManager/AMCatalogueKind.h"

#include <algorithm>
#include <array>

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
