# The program's icon as PNG files at the sizes a package needs: the Debian package installs them
# as hicolor icons, the Windows build packs them into the icon of the .exe and the installer.
find_program(RINGCORE_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(RINGCORE_IMAGEMAGICK_CONVERT convert REQUIRED)

# ImageMagick picks a format by the file name's extension, upper-cased in the user's locale
# (Turkish makes "İCO" of "ico"): its rules name the format and run in the C locale.

# Adds the rule that makes `output`, the icon at `size` x `size` px. Rendered from the scalable
# icon, except at 32 px: there the 16-colour pixel original, the one the window shows, is sharper
# than any rendering.
function(ringcore_add_icon_png output size)
  set(icon_svg ${PROJECT_SOURCE_DIR}/assets/app-icon.svg)
  set(icon_xpm ${PROJECT_SOURCE_DIR}/assets/app-icon.xpm)
  get_filename_component(icon_dir ${output} DIRECTORY)
  if(size EQUAL 32)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
      COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${RINGCORE_IMAGEMAGICK_CONVERT} ${icon_xpm} -strip
              PNG:${output}
      DEPENDS ${icon_xpm}
      VERBATIM)
  else()
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
      COMMAND ${RINGCORE_RSVG_CONVERT} --width ${size} --height ${size} --output ${output}
              ${icon_svg}
      DEPENDS ${icon_svg}
      VERBATIM)
  endif()
endfunction()
