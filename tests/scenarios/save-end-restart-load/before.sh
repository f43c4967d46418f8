# A 2 x 2 red 24-bit BMP for the sprite.
printf 'BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0\x18\0\0\0\0\0\x10\0\0\0\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0' > sprite.bmp
printf '\0\0\xff\0\0\xff\0\0\0\0\xff\0\0\xff\0\0' >> sprite.bmp
