/*
 * Creates GL textures and copies rectangles between them. A new texture is left bound on unit 0,
 * which newRgbaTexture relies on to allocate its storage, and copyTexels reads its source through
 * a temporary framebuffer.
 */
#include "render/RendererTextures.hpp"

namespace flx {

GLuint newTexture(bool smooth, bool mipmapped) {
    GLuint id = 0;
    glGenTextures(1, &id);
    if (!id) return 0;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    setFilter(smooth, mipmapped);
    return id;
}

GLuint newRgbaTexture(int width, int height) {
    const GLuint id = newTexture();
    // The null pointer allocates storage without filling it, so the texels are undefined until
    // written.
    if (id) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return id;
}

bool copyTexels(GLuint from, GLuint to, const std::vector<TexelCopy>& copies) {
    GLint readBefore = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBefore);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from, 0);
    const bool readable = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (readable) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, to);
        for (const TexelCopy& c : copies)
            if (c.w > 0 && c.h > 0) glCopyTexSubImage2D(GL_TEXTURE_2D, 0, c.toX, c.toY, c.x, c.y, c.w, c.h);
    }
    // The caller's read framebuffer is restored whether or not the copy ran; `to` stays bound on
    // unit 0 if it did.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBefore));
    glDeleteFramebuffers(1, &fbo);
    return readable;
}

}  // namespace flx
