// A fresh folder under $TMPDIR for one test, removed with everything in it afterwards, and
// plain byte reads and writes of files in it (independent of the code under test).
#pragma once

#include <string>

namespace ruv::test {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    static void put(const std::string& file, const std::string& bytes);
    static std::string get(const std::string& file);

private:
    std::string dir_;
};

} // namespace ruv::test
