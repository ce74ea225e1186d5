#include "site/handler.hpp"

#include "site/clean_path.hpp"
#include "site/content_types.hpp"

namespace veloxa::site {

namespace {

constexpr std::string_view hubPage = "/app/app_17knc8yw5v7/";

Response redirect(unsigned status, std::string location) {
    return {status, {{"Location", std::move(location)}}, {}, {}};
}

Response notFound() {
    return {404,
            {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Content-Type-Options", "nosniff"}},
            "404 page not found\n",
            {}};
}

Response serve(const embed::FileTree& tree, std::string_view path) {
    std::string requested = path.empty() ? "/" : std::string(path);
    std::string clean = cleanPath("/" + requested);
    if (requested.ends_with('/') && !clean.ends_with('/'))
        clean += '/';
    if (clean == "/")
        return redirect(302, std::string(hubPage));

    std::string name = clean.substr(1);
    if (clean.ends_with('/'))
        name += "index.html";
    embed::Entry entry = tree.lookup(name);
    if (entry.kind == embed::EntryKind::directory && !clean.ends_with('/'))
        return redirect(301, clean + "/");
    if (entry.kind != embed::EntryKind::file)
        return notFound();

    Response response{200, {}, entry.bytes, entry.storage};
    if (auto type = contentTypeFor(name))
        response.headers.emplace_back("Content-Type", *type);
    response.headers.emplace_back("Cache-Control", "no-cache");
    response.headers.emplace_back("Access-Control-Allow-Origin", "*");
    return response;
}

} // namespace

Handler makeHandler(const embed::FileTree& tree) {
    return [&tree](std::string_view path) { return serve(tree, path); };
}

} // namespace veloxa::site
